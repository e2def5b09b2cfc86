#pragma once
// The file names of a drag and drop: the toolkit hands the text of the drop,
// a list of file:// URIs (or plain paths), one per line.

#include <string>
#include <vector>

// The names in text, in order: lines end with LF or CRLF; a "file://" URI
// loses its scheme and host part and has its %XX escapes decoded; empty
// lines, comment lines ("#") and URIs of other schemes are left out.
std::vector<std::string> droppedFileNames(const char* text);
