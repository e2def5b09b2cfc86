// The camera step settings that the application defines for the whole run.
#include "scene/CameraSteps.h"

#include <cmath>

double keyRotationAngle = M_PI / 10;
double keyTranslationStep = 0.1;
double keyZoomFactor = 1.1;
