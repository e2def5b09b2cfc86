// The camera line of scene files, read into a reset camera and written back.
#include <sstream>

#include "camera/Camera.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  Camera camera;
  camera.read(is);
  std::ostringstream os;
  camera.write(os);
  return 0;
}
