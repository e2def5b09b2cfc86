// The main window's widget tree, the ViewerUI's members and the user-data path
// the callbacks take, the menu table, and the camera step settings.

#include <FL/Fl_Adjuster.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Roller.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Valuator.H>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "app/PanelCallbacks.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/XDisplay.h"
#include "scene/CameraSteps.h"
#include "scene/RenderFlags.h"
#include "SharedUI.h"

namespace {

// Used to state the expected rotation step as a fraction of a half turn. The literal carries full
// double precision, because EXPECT_DOUBLE_EQ allows a difference of only a few units in the last
// place.
constexpr double kPi = 3.141592653589793;

// Single way in to the UI for these tests. Some of them call it only for its effect, dropping the
// result, to be sure the UI exists before they read other state.
ViewerUI* builtUI() { return sharedUI(); }

class ViewerUITest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so without a display no test of
  // this fixture goes on to touch a widget.
  void SetUp() override {
    ASSERT_TRUE(openXDisplay())
        << "cannot open the X display: run the GUI tests under a virtual display (xvfb-run -a ctest)";
  }
};

// Building a std::string from a null pointer is undefined, and FLTK returns null for a label or
// tooltip that was not set. Turning both sides of a comparison into strings also compares the
// characters instead of the addresses. A null still differs from an empty string.
std::string text(const char* s) { return s ? s : "<none>"; }

// Dereferencing the pointer inside typeid gives the class the object was created as, not
// Fl_Widget. A check button therefore reads "Fl_Check_Button", and a subclass put in its place
// would not match the row.
std::string kindOf(const Fl_Widget* w) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc that the caller owns, hence std::free as the
  // deleter instead of delete.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status), std::free);
  // Status 0 means success. On failure the buffer is null, so the mangled name is returned, and a
  // mismatch then still shows which type was met.
  return status == 0 ? name.get() : typeid(*w).name();
}

// Depth-first, children in creation order, with the depth in the tree.
void flatten(Fl_Widget* w, int depth, std::vector<std::pair<Fl_Widget*, int>>& out) {
  // The parent goes in before its children, so a position in the list is also a row number in
  // kTree: the window is row 0, the menu bar row 1, the camera group row 2 and its first control
  // row 3.
  out.emplace_back(w, depth);
  // as_group() is null for a plain widget, which ends the recursion there. Menu items are not
  // widgets, so the menu bar gives one entry whatever its menu holds.
  if (Fl_Group* group = w->as_group())
    for (int i = 0; i < group->children(); ++i) flatten(group->child(i), depth + 1, out);
}

// One widget as the tree must hold it. NaN marks a setting the widget does not have.
struct Row {
  // 0 is the main window, 1 its direct children, 2 the controls inside a panel. Together with the
  // order this fixes which group a control belongs to.
  int depth;
  const char* kind;
  // FLTK measures from the enclosing window, not from the group. The zoom slider at y 56 therefore
  // lies 7 pixels below the top of its group at y 49.
  int x, y, w, h;
  const char* label;
  const char* tooltip;
  // The meaning depends on the widget's class, since FLTK numbers the types separately for
  // sliders, buttons, dials and windows.
  int type;
  // Valuators have minimum, maximum, step and value; buttons have only a value, 0 or 1; only an
  // Fl_Slider has a slider size. The test checks these presences too, so N in a row is a claim and
  // not a gap.
  double minimum, maximum, step, value, sliderSize;
  Fl_Boxtype box;
  Fl_Align align;
  // Compared for buttons only. In the rows of other widgets it is a filler.
  Fl_Boxtype downBox;
  Fl_Labeltype labelType;
  Fl_Callback* callback;  // null: the widget keeps the toolkit's default
};

// It must stay above kTree, which copies it while being initialised: objects in one source file
// that need run-time initialisation are set up in order of definition. NaN equals nothing, itself
// included, so it has to be recognised with std::isnan.
const double N = std::nan("");
// Without the inside bit FLTK draws a label next to the widget's box instead of within it, so both
// bits belong to the expected value.
constexpr Fl_Align kLeftInside = FL_ALIGN_LEFT | FL_ALIGN_INSIDE;
constexpr Fl_Align kRightInside = FL_ALIGN_RIGHT | FL_ALIGN_INSIDE;
// Short so that the table's columns stay narrow. A row can have this label type with a null label,
// as the dot size adjuster does, because the two are separate settings.
constexpr Fl_Labeltype L = FL_NORMAL_LABEL;

// clang-format off
const Row kTree[] = {
  // d  kind                  x    y    w    h   label              tooltip                                      type              min     max    step    value slider    box             align            down box     label type  callback
  {0, "MainWindow",           0,   0, 586, 552, "Mesh viewer",    nullptr,                                     FL_DOUBLE_WINDOW, N,      N,     N,      N,    N,        FL_FLAT_BOX,     FL_ALIGN_TOP,    FL_NO_BOX,   FL_NO_LABEL, nullptr},
  {1, "Fl_Menu_Bar",          0,   0, 115,  30, nullptr,          nullptr,                                     0,                N,      N,     N,      N,    N,        FL_UP_BOX,       FL_ALIGN_CENTER, FL_NO_BOX,   FL_NO_LABEL, nullptr},
  {1, "Fl_Group",             0,  49, 125, 506, "Camera controls", nullptr,                                    0,                N,      N,     N,      N,    N,        FL_ENGRAVED_BOX, FL_ALIGN_TOP,    FL_NO_BOX,   L, nullptr},
  {2, "Fl_Slider",           16,  56,  95,  25, "Zoom",           "Zoom camera in and out",                    FL_HOR_SLIDER,    0.0001, 0.999, 0.01,   0.5,  0.040404, FL_DOWN_BOX,     FL_ALIGN_BOTTOM, FL_NO_BOX,   L, zoomChanged},
  {2, "Fl_Roller",           45, 360,  75,  20, "Rot. ",          "Set rotation amount for key (j,k,i,m,r,R)", FL_HORIZONTAL,    0,      1,     0.001,  0.2,  N,        FL_UP_BOX,       FL_ALIGN_LEFT,   FL_NO_BOX,   L, rotationAmountChanged},
  {2, "Fl_Dial",             74, 118,  31,  30, "Spin",           "Spin camera",                               FL_NORMAL_DIAL,   0,      1,     0.05,   0,    N,        FL_OVAL_BOX,     FL_ALIGN_BOTTOM, FL_NO_BOX,   L, spinChanged},
  {2, "Fl_Adjuster",          5, 250, 105,  17, "Move horiz",     "Pan left/right",                            0,                -5,     5,     0.0001, 0,    N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, moveHorizontalChanged},
  {2, "Fl_Adjuster",          5, 284, 105,  17, "Move vertical",  "Camera up/down",                            0,                -5,     5,     0.0001, 0,    N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, moveVerticalChanged},
  {2, "Fl_Adjuster",          5, 323, 105,  17, "In/Out",         "Move camera in and out",                    0,                -5,     5,     0.0001, 0,    N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, inOutChanged},
  {2, "Fl_Roller",           45, 385,  75,  15, "Trans.",         "Change translation amount",                 FL_HORIZONTAL,    0,      10,    0.001,  0.1,  N,        FL_UP_BOX,       FL_ALIGN_LEFT,   FL_NO_BOX,   L, translationAmountChanged},
  {2, "Fl_Button",           24, 405,  65,  25, "Reset",          "Reset camera",                              FL_NORMAL_BUTTON, N,      N,     N,      0,    N,        FL_UP_BOX,       FL_ALIGN_CENTER, FL_NO_BOX,   L, resetPressed},
  {2, "Fl_Roller",           15,  95,  20,  70, "Up/down",        "Rotate the camera up/down",                 FL_VERTICAL,      -1,     1,     0.01,   0,    N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, upDownChanged},
  {2, "Fl_Roller",           16, 185,  85,  20, "Rot left/rignt", "Rotate left to right",                      FL_HORIZONTAL,    -1,     1,     0.01,   0,    N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, rotateLeftRightChanged},
  {2, "Fl_Button",           10, 435,  95,  25, "Center mesh",    "Center camera on mesh",                     FL_NORMAL_BUTTON, N,      N,     N,      0,    N,        FL_UP_BOX,       FL_ALIGN_CENTER, FL_NO_BOX,   L, centerMeshPressed},
  {2, "Fl_Button",           10, 464,  95,  25, "Center dots",    "Center camera on dots",                     FL_NORMAL_BUTTON, N,      N,     N,      0,    N,        FL_UP_BOX,       FL_ALIGN_CENTER, FL_NO_BOX,   L, centerDotsPressed},
  {2, "Fl_Button",            5, 221,  35,  25, "Zero",           "Zero trans sliders",                        FL_NORMAL_BUTTON, N,      N,     N,      0,    N,        FL_UP_BOX,       FL_ALIGN_CENTER, FL_NO_BOX,   L, zeroPressed},
  {2, "Fl_Check_Button",      0, 489,  20,  25, "DUro",           nullptr,                                     FL_TOGGLE_BUTTON, N,      N,     N,      1,    N,        FL_NO_BOX,       kLeftInside,     FL_DOWN_BOX, L, duroToggled},
  {2, "Fl_Check_Button",      0, 510,  25,  20, "Center obj",     nullptr,                                     FL_TOGGLE_BUTTON, N,      N,     N,      0,    N,        FL_NO_BOX,       kLeftInside,     FL_DOWN_BOX, L, centerObjectToggled},
  {2, "Fl_Check_Button",      1, 530,  25,  20, "Move mesh",      nullptr,                                     FL_TOGGLE_BUTTON, N,      N,     N,      0,    N,        FL_NO_BOX,       kLeftInside,     FL_DOWN_BOX, L, moveMeshToggled},
  {1, "Fl_Group",           130,   0, 450,  45, "Dot size",       "Change dot size",                           0,                N,      N,     N,      N,    N,        FL_ENGRAVED_BOX, kLeftInside,     FL_NO_BOX,   L, nullptr},
  {2, "Fl_Adjuster",        195,   7,  85,  20, nullptr,          "Change dot size",                           0,                1e-05,  100,   0.001,  0.1,  N,        FL_UP_BOX,       FL_ALIGN_BOTTOM, FL_NO_BOX,   L, dotSizeChanged},
  {2, "Fl_Check_Button",    284,   6,  25,  25, "Show offsets",   nullptr,                                     FL_TOGGLE_BUTTON, N,      N,     N,      0,    N,        FL_NO_BOX,       kLeftInside,     FL_DOWN_BOX, L, showOffsetsToggled},
  {2, "Fl_Box",             400,   4, 176,  38, nullptr,          nullptr,                                     0,                N,      N,     N,      N,    N,        FL_NO_BOX,       kRightInside,    FL_NO_BOX,   L, nullptr},
  {1, "ViewerWindow",       130,  55, 450, 495, nullptr,          nullptr,                                     FL_WINDOW,        N,      N,     N,      N,    N,        FL_NO_BOX,       FL_ALIGN_TOP,    FL_NO_BOX,   FL_NO_LABEL, nullptr},
};
// clang-format on

// Compares a setting the row may not have: NaN in the row means the widget must lack it.
void expectSetting(const char* what, double expected, bool present, double actual) {
  // The actual value is ignored here, so callers may pass a dummy for a widget without the
  // setting.
  if (std::isnan(expected)) {
    EXPECT_FALSE(present) << what << " is set on a widget that should not have it";
  } else {
    // ASSERT leaves only this helper, before the dummy value could be compared; the calling test
    // goes on with its next setting.
    ASSERT_TRUE(present) << what << " missing";
    // The tolerance is absolute up to 1 and relative above it: 1e-6 for a step of 0.0001, 1e-4 for
    // a maximum of 100. It leaves room for settings the toolkit keeps less exactly, such as the
    // slider size, which is a float.
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
  }
}

// Flattens the live tree and compares it with kTree row by row. Position is the only link between
// the two, so a widget added, removed or created in another order needs the same change in the
// table.
TEST_F(ViewerUITest, WidgetTreeHoldsEveryWidgetInCreationOrder) {
  std::vector<std::pair<Fl_Widget*, int>> tree;
  flatten(builtUI()->window, 0, tree);
  // Fatal, because the loop below indexes kTree by the tree's size and would read past its end if
  // the tree were larger.
  ASSERT_EQ(tree.size(), std::size(kTree));

  for (size_t i = 0; i < tree.size(); ++i) {
    const Row& row = kTree[i];
    Fl_Widget* w = tree[i].first;
    // Names the row in every failure below it; the number counts from 0, as the index does.
    SCOPED_TRACE("row " + std::to_string(i) + " " + text(row.label) + " (" + row.kind + ")");
    EXPECT_EQ(tree[i].second, row.depth);
    EXPECT_EQ(kindOf(w), row.kind);
    // Showing the window lets the display place it; the children stay put.
    if (row.depth > 0 || !builtUI()->window->shown()) {
      EXPECT_EQ(w->x(), row.x);
      EXPECT_EQ(w->y(), row.y);
    }
    EXPECT_EQ(w->w(), row.w);
    EXPECT_EQ(w->h(), row.h);
    EXPECT_EQ(text(w->label()), text(row.label));
    EXPECT_EQ(text(w->tooltip()), text(row.tooltip));
    EXPECT_EQ(w->type(), row.type);
    EXPECT_EQ(w->box(), row.box);
    EXPECT_EQ(w->align(), row.align);
    EXPECT_EQ(w->labeltype(), row.labelType);
    // A null in the row is skipped instead of compared, since FLTK's default callback is a real
    // function and not a null pointer.
    if (row.callback) {
      EXPECT_EQ(w->callback(), row.callback);
    }

    // Each cast gives null when the widget is not of that kind, and that null serves as the
    // "present" argument below. The casts can overlap: the zoom slider is both a valuator and a
    // slider, while rollers, dials and adjusters are valuators only.
    Fl_Valuator* valuator = dynamic_cast<Fl_Valuator*>(w);
    Fl_Button* button = dynamic_cast<Fl_Button*>(w);
    Fl_Slider* slider = dynamic_cast<Fl_Slider*>(w);
    expectSetting("minimum", row.minimum, valuator, valuator ? valuator->minimum() : 0);
    expectSetting("maximum", row.maximum, valuator, valuator ? valuator->maximum() : 0);
    expectSetting("step", row.step, valuator, valuator ? valuator->step() : 0);
    // The one setting two kinds share. A check button's tick appears here as 0 or 1, so the row
    // for "DUro" expects it to start ticked.
    expectSetting("value", row.value, valuator || button,
                  valuator ? valuator->value() : button ? button->value() : 0);
    expectSetting("slider size", row.sliderSize, slider, slider ? slider->slider_size() : 0);
    if (button) {
      EXPECT_EQ(button->down_box(), row.downBox);
    }
  }
}

// Checks that the main window's user data is the ViewerUI, that the lookups used by callbacks find
// it from the menu bar and from every panel control, and that the ViewerUI's members point at the
// widgets really in the tree.
TEST_F(ViewerUITest, MembersAndCallbacksReachTheUIThroughTheWindowUserData) {
  ViewerUI* ui = builtUI();
  EXPECT_EQ(ui->window->user_data(), ui);

  // Fatal, since the lines below take children 0 to 3 without a further check.
  ASSERT_EQ(ui->window->children(), 4);
  Fl_Widget* menuBar = ui->window->child(0);
  Fl_Group* cameraPanel = ui->window->child(1)->as_group();
  Fl_Group* dotPanel = ui->window->child(2)->as_group();
  // as_group() gives null for a child that is no group, and both panels are dereferenced from here
  // on.
  ASSERT_TRUE(cameraPanel && dotPanel);
  EXPECT_EQ(viewerUIOfMenuBar(menuBar), ui);
  // Makes the static_cast on the next line valid.
  ASSERT_NE(dynamic_cast<Fl_Menu_Bar*>(menuBar), nullptr);
  // Compares addresses: the bar has to use the mainMenu array itself, not a copy of it.
  EXPECT_EQ(static_cast<Fl_Menu_Bar*>(menuBar)->menu(), mainMenu);
  for (Fl_Group* panel : {cameraPanel, dotPanel})
    for (int i = 0; i < panel->children(); ++i)
      EXPECT_EQ(viewerUIOfPanelControl(panel->child(i)), ui) << text(panel->child(i)->label());
  EXPECT_EQ(viewerUIOfPanelControl(nullptr), nullptr);
  // The window's own user data is the ViewerUI, as checked above, yet the lookup must give null
  // for it. Reading the user data of whatever widget is passed in would therefore not be enough.
  EXPECT_EQ(viewerUIOfPanelControl(ui->window), nullptr) << "a widget outside the panels";

  // Pairs each member with its place in the panel. The indices count all the children, so they
  // jump from 6 to 8 over the Reset button, which is not in this list.
  const struct {
    const Fl_Widget* member;
    const Fl_Widget* widget;
  } members[] = {
      {ui->zoomSlider, cameraPanel->child(0)},        {ui->rotAmountRoller, cameraPanel->child(1)},
      {ui->spinDial, cameraPanel->child(2)},          {ui->moveHorizAdjuster, cameraPanel->child(3)},
      {ui->moveVertAdjuster, cameraPanel->child(4)},  {ui->inOutAdjuster, cameraPanel->child(5)},
      {ui->transAmountRoller, cameraPanel->child(6)}, {ui->upDownRoller, cameraPanel->child(8)},
      {ui->rotLeftRightRoller, cameraPanel->child(9)}, {ui->dotSizeAdjuster, dotPanel->child(0)},
      {ui->viewer, ui->window->child(3)},
  };
  // Comparing pointers shows that a member is that very widget, not merely one like it. The
  // message counts from 1.
  for (size_t i = 0; i < std::size(members); ++i)
    EXPECT_EQ(members[i].member, members[i].widget) << "member " << i + 1;
}

TEST_F(ViewerUITest, ViewAsksForDoubleBufferedRgbaWithDepth) {
  // In FLTK's mode bits, double buffering is 2, alpha 8 and depth 16, while RGB adds 0: 2 + 8 + 16
  // = 26. The constant and the mode the built view really has are checked separately.
  EXPECT_EQ(ViewerWindow::kGlMode, 26);
  EXPECT_EQ(builtUI()->viewer->mode(), 26);
  builtUI();
  EXPECT_FALSE(sharedUIState().shownWhenBuilt) << "nothing is shown before main shows the window";
}

// The steps are globals that key commands change, so a test that alters them has to put them back
// if this one may follow in the same process.
TEST_F(ViewerUITest, CameraStepsHoldTheirStartValuesBeforeAndAfterTheUIIsBuilt) {
  // The build comes last in the body: pass 0 checks the steps before this test's own call to it,
  // pass 1 after it.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before the UI" : "after the UI");
    EXPECT_DOUBLE_EQ(keyRotationAngle, kPi / 10);
    EXPECT_DOUBLE_EQ(keyTranslationStep, 0.1);
    EXPECT_DOUBLE_EQ(keyZoomFactor, 1.1);
    builtUI();
  }
}

// A plain TEST without the display fixture, because it only reads a static table and creates no
// widget.
TEST(MainMenuTable, ItemsShortcutsTicksAndCommandsMatchTheRenderFlags) {
  // The expected ticks come from default-constructed flags, so changing a default in RenderFlags
  // requires the same change in the menu table.
  const RenderFlags flags;
  // The toggle bit is present either way and the value bit is added only for a flag that starts
  // on, so an item that lost its check box fails even when its flag is off.
  auto tick = [](bool on) { return FL_MENU_TOGGLE | (on ? FL_MENU_VALUE : 0); };
  // Rows with a null label are terminators: the first closes "File IO", and the last two close
  // "View" and then the whole menu. The table must keep them in place, since FLTK finds the end of
  // each submenu by them.
  const struct {
    const char* label;
    int shortcut;
    int flags;
    Fl_Callback* command;
  } expected[] = {
      {"File IO", 0, FL_SUBMENU, nullptr},
      {"Read mesh", FL_CTRL + 'o', 0, readMeshCommand},
      {"Read mesh texture", 'm', 0, readMeshTextureCommand},
      {"Read Inventor", 0, 0, readInventorCommand},
      {"Read adtl. mesh", 0, 0, readAdditionalMeshCommand},
      {"Read adtl. mesh texture", 0, 0, readAdditionalMeshTextureCommand},
      {"Read dots", 'd', 0, readDotsCommand},
      {"Read curve", 0, 0, readCurveCommand},
      {"Re-read curve", 0, 0, rereadCurveCommand},
      {"Read scene", 0, 0, readSceneCommand},
      {"Write scene", FL_CTRL + 's', 0, writeSceneCommand},
      {"Save picture", FL_CTRL + FL_SHIFT + 's', 0, savePictureCommand},
      {"Quit", FL_CTRL + 'q', 0, quitCommand},
      {nullptr, 0, 0, nullptr},
      {"View", 0, FL_SUBMENU, nullptr},
      {"Flat shading", 'f', 0, flatShadingCommand},
      {"Smooth shading", 0, 0, smoothShadingCommand},
      {"Use shading", 's', tick(flags.useShading), toggleFlagCommand<&RenderFlags::useShading>},
      {"Per vertex color", 0, tick(flags.perVertexColor), toggleFlagCommand<&RenderFlags::perVertexColor>},
      {"Show edges", 'e', tick(flags.showEdges), toggleFlagCommand<&RenderFlags::showEdges>},
      {"Show dots", 0, tick(flags.showDots), toggleFlagCommand<&RenderFlags::showDots>},
      {"Show curves", 0, tick(flags.showCurves), toggleFlagCommand<&RenderFlags::showCurves>},
      {"Show mesh", 0, tick(flags.showMesh), toggleFlagCommand<&RenderFlags::showMesh>},
      {"Show texture", 0, tick(flags.showTexture), toggleFlagCommand<&RenderFlags::showTexture>},
      {"Specular light", 0, tick(flags.specularLight), toggleFlagCommand<&RenderFlags::specularLight>},
      {"Show normals", 0, tick(flags.showNormals), toggleFlagCommand<&RenderFlags::showNormals>},
      {"Show lights", 0, tick(flags.showLights), toggleFlagCommand<&RenderFlags::showLights>},
      {"Mip mapping", 0, tick(flags.mipMapping), mipMappingCommand},
      {"shadows", 0, tick(flags.shadows), shadowsCommand},
      {"Use lighting", 's', tick(flags.useLighting), toggleFlagCommand<&RenderFlags::useLighting>},
      {"Alpha blend", 's', tick(flags.alphaBlend), toggleFlagCommand<&RenderFlags::alphaBlend>},
      {"Head light", 0, tick(flags.headLight), headLightCommand},
      {nullptr, 0, 0, nullptr},
      {nullptr, 0, 0, nullptr},
  };
  // Items are matched by position, terminators included, so one inserted item shifts all the later
  // comparisons.
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Fl_Menu_Item& item = mainMenu[i];
    SCOPED_TRACE("item " + std::to_string(i + 1) + " " + text(expected[i].label));
    EXPECT_EQ(text(item.label()), text(expected[i].label));
    EXPECT_EQ(item.shortcut(), expected[i].shortcut);
    EXPECT_EQ(item.flags, expected[i].flags);
    // Each toggleFlagCommand instance is a function for one flag, so comparing its address also
    // checks which flag the item switches.
    EXPECT_EQ(item.callback(), expected[i].command);
    // The items carry no data of their own, so a command cannot get the ViewerUI from its item.
    EXPECT_EQ(item.user_data(), nullptr);
    EXPECT_EQ(item.labeltype_, FL_NORMAL_LABEL);
    // Terminators have no text, so their font, size and colour are left unchecked.
    if (item.label()) {
      EXPECT_EQ(item.labelfont(), 0);
      EXPECT_EQ(item.labelsize(), 14);
      EXPECT_EQ(item.labelcolor(), FL_BLACK);
    }
  }
}

}  // namespace
