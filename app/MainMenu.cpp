#include "app/MainMenu.h"

#include <FL/Enumerations.H>

// Font 0, size 14, black, normal labels, as every item of the table uses.
#define ITEM(label, key, flags) {label, key, nullptr, nullptr, flags, FL_NORMAL_LABEL, 0, 14, FL_BLACK}
#define END_OF_MENU {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}

static constexpr int kToggleOn = FL_MENU_TOGGLE | FL_MENU_VALUE;
static constexpr int kToggleOff = FL_MENU_TOGGLE;

Fl_Menu_Item mainMenu[] = {
    ITEM("File IO", 0, FL_SUBMENU),
    ITEM("Read mesh", 0, 0),
    ITEM("Read mesh texture", 'm', 0),
    ITEM("Read Inventor", 0, 0),
    ITEM("Read adtl. mesh", 0, 0),
    ITEM("Read adtl. mesh texture", 0, 0),
    ITEM("Read dots", 'd', 0),
    ITEM("Read curve", 0, 0),
    ITEM("Re-read curve", 0, 0),
    ITEM("Read scene", 0, 0),
    ITEM("Write scene", 0, 0),
    END_OF_MENU,
    ITEM("View", 0, FL_SUBMENU),
    ITEM("Flat shading", 'f', 0),
    ITEM("Smooth shading", 0, 0),
    ITEM("Use shading", 's', kToggleOn),
    ITEM("Per vertex color", 0, kToggleOn),
    ITEM("Show edges", 'e', kToggleOff),
    ITEM("Show dots", 0, kToggleOn),
    ITEM("Show mesh", 0, kToggleOn),
    ITEM("Show texture", 0, kToggleOff),
    ITEM("Specular light", 0, kToggleOn),
    ITEM("Show normals", 0, kToggleOff),
    ITEM("Show lights", 0, kToggleOff),
    ITEM("Mip mapping", 0, kToggleOff),
    ITEM("shadows", 0, kToggleOff),
    ITEM("Use lighting", 's', kToggleOn),
    ITEM("Alpha blend", 's', kToggleOff),
    END_OF_MENU,
    END_OF_MENU,
};

#undef ITEM
#undef END_OF_MENU
