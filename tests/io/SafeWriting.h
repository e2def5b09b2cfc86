#pragma once
// Writes a fixed text through the safe writer, for the writer's tests.

#include <string>

#include "io/SafeWriter.h"

inline bool writeText(const std::string& name, const std::string& text, std::string& error) {
  return writeFileSafely(
      name.c_str(),
      [&text](std::ostream& os) {
        os << text;
        return true;
      },
      error);
}
