#pragma once
// Kept for test files written before the context moved to the gl library.
#include "gl/HeadlessGL.h"
