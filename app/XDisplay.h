#pragma once
// Opens the X display for the toolkit without letting it abort the process:
// the toolkit's own open exits from inside on failure, which callers cannot
// report in their own words.

// Opens the display named by DISPLAY and hands it to the toolkit.
// Returns false, and leaves the toolkit untouched, if it cannot be opened.
bool openXDisplay();
