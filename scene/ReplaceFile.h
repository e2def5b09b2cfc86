#pragma once
// Writing a file so that a failure never costs the old one: the text goes to
// a temporary file in the same folder, which replaces the target only when
// everything was written.

#include <functional>
#include <iosfwd>

// Calls write with a stream on a fresh temporary file next to `name`, then
// renames it over `name` when the stream is still good after closing. On any
// failure the temporary file is removed, `name` is left as it was, and the
// result is false.
bool replaceFileWith(const char* name, const std::function<void(std::ostream&)>& write);
