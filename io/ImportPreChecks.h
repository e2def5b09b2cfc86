#pragma once
// Checks that keep from the import library the files its readers are known to
// crash on, overrun their buffers with or take minutes or all memory over.

#include <string>

// True when name may be handed to the import library; false, with the reason
// in error, for a PLY, OFF or STL file that its reader would fail on, or a
// glTF or COLLADA file that refers to a file outside its folder. Files of
// other formats pass unread. Reads the file in the calling process and does
// not load the library.
bool checkImportable(const char* name, std::string& error);
