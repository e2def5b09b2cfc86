#pragma once
// The three step sizes of the keyboard camera commands, shared process-wide.
// The application defines them; centring on a mesh sets keyTranslationStep.

extern double keyRotationAngle;
extern double keyTranslationStep;
extern double keyZoomFactor;
