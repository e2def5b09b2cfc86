#pragma once
// The process-wide step sizes of the camera key commands. The keys read them,
// the "Rot. " and "Trans." controls set them, and centring on the meshes
// resets the translation step.

// Angle in radians of one rotation key press; starts at pi/10.
extern double keyRotationAngle;
// Distance of one Shift-key move.
extern double keyTranslationStep;
// Field-of-view factor of the n and p keys.
extern double keyZoomFactor;
