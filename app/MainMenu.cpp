/*
 * Defines the menu bar's item table and brings its tick marks into line with the render flags.
 * Choosing an item runs the command stored in its entry; most check items share one command
 * template, instantiated once per flag. showFlagsInMenu goes the other way and uses those command
 * pointers to find the flag behind an entry.
 */
#include "app/MainMenu.h"

#include <FL/Enumerations.H>

#include "app/MenuCommands.h"

// Font 0, size 14, black, normal labels, as every item of the table uses.
#define ITEM(label, key, command, flags) \
  {label, key, command, nullptr, flags, FL_NORMAL_LABEL, 0, 14, FL_BLACK}
// The member name becomes a template argument, so each flag gets a callback function of its own
// and needs no user data.
#define TOGGLE(label, key, member, flags) ITEM(label, key, toggleFlagCommand<&RenderFlags::member>, flags)
// An entry with a null label ends a submenu; the table closes with two in a row, one for View and
// one for the whole menu.
#define END_OF_MENU {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}

// The value bit makes an item start ticked.
static constexpr int kToggleOn = FL_MENU_TOGGLE | FL_MENU_VALUE;
static constexpr int kToggleOff = FL_MENU_TOGGLE;

// Order matters: entries after an FL_SUBMENU item belong to it up to the next terminator.
Fl_Menu_Item mainMenu[] = {
    ITEM("File IO", 0, nullptr, FL_SUBMENU),
    ITEM("Read mesh", FL_CTRL + 'o', readMeshCommand, 0),
    ITEM("Read mesh texture", 'm', readMeshTextureCommand, 0),
    ITEM("Read Inventor", 0, readInventorCommand, 0),
    ITEM("Read adtl. mesh", 0, readAdditionalMeshCommand, 0),
    ITEM("Read adtl. mesh texture", 0, readAdditionalMeshTextureCommand, 0),
    ITEM("Read dots", 'd', readDotsCommand, 0),
    ITEM("Read curve", 0, readCurveCommand, 0),
    ITEM("Re-read curve", 0, rereadCurveCommand, 0),
    ITEM("Read scene", 0, readSceneCommand, 0),
    ITEM("Write scene", FL_CTRL + 's', writeSceneCommand, 0),
    ITEM("Save picture", FL_CTRL + FL_SHIFT + 's', savePictureCommand, 0),
    ITEM("Quit", FL_CTRL + 'q', quitCommand, 0),
    END_OF_MENU,
    ITEM("View", 0, nullptr, FL_SUBMENU),
    ITEM("Flat shading", 'f', flatShadingCommand, 0),
    ITEM("Smooth shading", 0, smoothShadingCommand, 0),
    TOGGLE("Use shading", 's', useShading, kToggleOn),
    TOGGLE("Per vertex color", 0, perVertexColor, kToggleOn),
    TOGGLE("Show edges", 'e', showEdges, kToggleOff),
    TOGGLE("Show dots", 0, showDots, kToggleOn),
    // Curves that are read stay hidden until this is ticked.
    TOGGLE("Show curves", 0, showCurves, kToggleOff),
    TOGGLE("Show mesh", 0, showMesh, kToggleOn),
    TOGGLE("Show texture", 0, showTexture, kToggleOff),
    TOGGLE("Specular light", 0, specularLight, kToggleOn),
    TOGGLE("Show normals", 0, showNormals, kToggleOff),
    TOGGLE("Show lights", 0, showLights, kToggleOff),
    ITEM("Mip mapping", 0, mipMappingCommand, kToggleOff),
    ITEM("shadows", 0, shadowsCommand, kToggleOff),
    TOGGLE("Use lighting", 's', useLighting, kToggleOn),
    TOGGLE("Alpha blend", 's', alphaBlend, kToggleOff),
    ITEM("Head light", 0, headLightCommand, kToggleOff),
    END_OF_MENU,
    END_OF_MENU,
};

namespace {

// The flag that each check item of the View menu shows, found by its command.
struct CheckItem {
  // Serves as the key of the lookup, so a command may stand for one flag only.
  Fl_Callback* command;
  bool RenderFlags::*flag;
};
// Must name the same template instance as TOGGLE does, or the pointers would not match.
#define CHECK_ITEM(member) {toggleFlagCommand<&RenderFlags::member>, &RenderFlags::member}
const CheckItem kCheckItems[] = {
    CHECK_ITEM(useShading),    CHECK_ITEM(perVertexColor), CHECK_ITEM(showEdges),
    CHECK_ITEM(showDots),      CHECK_ITEM(showCurves),     CHECK_ITEM(showMesh),
    CHECK_ITEM(showTexture),   CHECK_ITEM(specularLight),  CHECK_ITEM(showNormals),
    CHECK_ITEM(showLights),    CHECK_ITEM(useLighting),    CHECK_ITEM(alphaBlend),
    {mipMappingCommand, &RenderFlags::mipMapping},
    {shadowsCommand, &RenderFlags::shadows},
    {headLightCommand, &RenderFlags::headLight},
};
#undef CHECK_ITEM

}  // namespace

void showFlagsInMenu(const RenderFlags& flags) {
  // The loop needs the array's size, which is known here but not from the header's extern
  // declaration.
  for (Fl_Menu_Item& item : mainMenu) {
    for (const CheckItem& c : kCheckItems) {
      // Submenu titles and terminators have a null callback and plain commands are not in
      // kCheckItems, so their entries are left alone.
      if (item.callback() != c.command) continue;
      if (flags.*c.flag)
        item.set();
      else
        item.clear();
    }
  }
}

#undef ITEM
#undef TOGGLE
#undef END_OF_MENU
