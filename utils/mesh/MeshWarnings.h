#pragma once
// The count of each warning text reported so far, kept by the statics module.

// Counts one more report of text (keyed by its address); returns the count
// before this report (0 the first time).
int countWarning(const char* text);
