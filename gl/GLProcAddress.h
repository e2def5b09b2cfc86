#pragma once
// Looks up OpenGL extension functions by name at run time, through the window
// system's own lookup (GLX for the viewer's windows, EGL for offscreen contexts).

// The generic function pointer type every lookup returns; callers cast it to
// the real signature.
using GLProc = void (*)();

// The entry point called name for the current context, or null when the
// driver does not supply it.
GLProc getGLProcAddress(const char* name);
