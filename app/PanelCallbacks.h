#pragma once
// The callbacks of the "Camera controls" and "Dot size" panels. Each reads its
// control's value, finds the ViewerUI through the panel and the window, and
// acts on the view or its camera.

class Fl_Widget;

// Camera controls.
void zoomChanged(Fl_Widget* slider, void*);
void rotationAmountChanged(Fl_Widget* roller, void*);
void spinChanged(Fl_Widget* dial, void*);
void moveHorizontalChanged(Fl_Widget* adjuster, void*);
void moveVerticalChanged(Fl_Widget* adjuster, void*);
void inOutChanged(Fl_Widget* adjuster, void*);
void translationAmountChanged(Fl_Widget* roller, void*);
void resetPressed(Fl_Widget* button, void*);
void upDownChanged(Fl_Widget* roller, void*);
void rotateLeftRightChanged(Fl_Widget* roller, void*);
void centerMeshPressed(Fl_Widget* button, void*);
void centerDotsPressed(Fl_Widget* button, void*);
void zeroPressed(Fl_Widget* button, void*);
void duroToggled(Fl_Widget* check, void*);
void centerObjectToggled(Fl_Widget* check, void*);
void moveMeshToggled(Fl_Widget* check, void*);

// Dot size.
void dotSizeChanged(Fl_Widget* adjuster, void*);
void showOffsetsToggled(Fl_Widget* check, void*);
