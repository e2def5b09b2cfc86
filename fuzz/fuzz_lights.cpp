// The light block of scene files, read over the default lights and written back.
#include <sstream>

#include "duro/LightSet.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  LightSet lights;
  lights.addDefaultLights();
  lights.read(is);
  std::ostringstream os;
  lights.write(os);
  return 0;
}
