// The dots file, both forms.
#include "app/DotSet.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  DotSet dots;
  dots.read(is);
  return 0;
}
