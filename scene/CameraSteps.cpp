#include "scene/CameraSteps.h"

// Constant initialisers, so the values hold before any code of the process runs.
double keyRotationAngle = 0.1 * 3.141592653589793;
double keyTranslationStep = 0.1;
double keyZoomFactor = 1.1;
