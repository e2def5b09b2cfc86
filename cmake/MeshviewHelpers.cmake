# One helper for a subsystem library, one for a test executable.

# meshview_library(<name> SOURCES <files...> [DEPS <targets...>])
# A static library whose headers are included from the repository root
# ("camera/Camera.h") or from include/ ("utils/Mesh_Array.h").
function(meshview_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# meshview_test(<name> SOURCES <files...> [DEPS <targets...>])
# A GoogleTest executable registered test by test with CTest. Tests run in
# their own build folder; MESHVIEW_TESTDATA and MESHVIEW_SOURCE_DIR point at
# the shared real meshes and the repository; MESHVIEW_IMPORT_HELPER names the
# import helper of the build.
function(meshview_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MESHVIEW_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata"
    MESHVIEW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MESHVIEW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(TARGET meshimport)
    add_dependencies(${name} meshimport)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
    ENVIRONMENT "MESHVIEW_IMPORT_HELPER=${PROJECT_BINARY_DIR}/tools/meshimport")
endfunction()
