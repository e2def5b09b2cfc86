# The libraries in layers, from the ground up. A library may use only the
# libraries before it in MESHVIEW_LAYERS; executables, tests, benchmarks and
# the tools' own libraries sit on top and may use any of them, but no layered
# library may use one of those. meshview_check_layers() enforces this when the
# project is configured, over both the link libraries of every target and the
# quoted includes of every layered library's sources, and fails with the
# offending arrow. It also keeps OpenGL, FLTK and X11 out of the layers below
# gl, in links and in includes.

set(MESHVIEW_LAYERS geometry camera mesh numerics io gl duro scene app)

# The layers below gl build and test without a display: they may neither link
# nor include OpenGL, GLU, EGL, GLX, FLTK or X11.
set(MESHVIEW_PLAIN_LAYERS geometry camera mesh numerics io)
set(MESHVIEW_DISPLAY_LINK_PATTERN "^(OpenGL::|X11::|fltk|E?GL|GLU|glut)")
set(MESHVIEW_DISPLAY_INCLUDE_PATTERN "^#include <(GL|EGL|GLES[0-9]*|FL|X11)/")

# The folders whose sources belong to each layered library, and the layered
# library that an include starting with a folder name belongs to. Each library
# is its folder of the same name, but for the mesh library.
foreach(library IN LISTS MESHVIEW_LAYERS)
  set(MESHVIEW_LAYER_${library}_DIRS ${library})
  set(MESHVIEW_INCLUDE_PREFIX_${library} ${library})
endforeach()
set(MESHVIEW_LAYER_mesh_DIRS utils/mesh include/utils)
unset(MESHVIEW_INCLUDE_PREFIX_mesh)
set(MESHVIEW_INCLUDE_PREFIX_utils mesh)

# Folders on top of the layers: no layered library may include from them.
foreach(top tools tests bench fuzz)
  set(MESHVIEW_INCLUDE_PREFIX_${top} ${top})
endforeach()

# All targets defined in dir and the folders below it.
function(_meshview_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _meshview_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Fails when user, at layer index user_rank ("" for a target above the
# layers), depends on used; how says through what.
function(_meshview_check_arrow user user_rank used how)
  list(FIND MESHVIEW_LAYERS ${used} used_rank)
  if(user_rank STREQUAL "")
    return()  # the top may use every layer
  endif()
  if(used_rank EQUAL -1)
    message(FATAL_ERROR "Upward dependency ${user} -> ${used} (${how}): "
                        "${used} is above the layered libraries")
  elseif(NOT used_rank LESS user_rank)
    string(REPLACE ";" " < " order "${MESHVIEW_LAYERS}")
    message(FATAL_ERROR "Upward dependency ${user} -> ${used} (${how}): "
                        "a library may use only those below it in ${order}")
  endif()
endfunction()

function(meshview_check_layers)
  string(REPLACE ";" ", " plain "${MESHVIEW_PLAIN_LAYERS}")
  _meshview_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    list(FIND MESHVIEW_LAYERS ${target} rank)
    if(rank EQUAL -1)
      set(rank "")
    endif()
    get_target_property(type ${target} TYPE)
    set(deps)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_deps ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps interface_deps)
      if(dep AND TARGET ${dep} AND NOT dep MATCHES "::")
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported AND NOT dep STREQUAL target)
          _meshview_check_arrow(${target} "${rank}" ${dep} "links it")
        endif()
      endif()
      if(dep AND target IN_LIST MESHVIEW_PLAIN_LAYERS AND dep MATCHES "${MESHVIEW_DISPLAY_LINK_PATTERN}")
        message(FATAL_ERROR "Display library in ${target} (links ${dep}): "
                            "${plain} build without OpenGL, FLTK and X11")
      endif()
    endforeach()
  endforeach()

  # Headers are shared through one include path, so an include can reach
  # upward without any link: check the quoted includes as well.
  list(LENGTH MESHVIEW_LAYERS count)
  math(EXPR last "${count} - 1")
  foreach(rank RANGE ${last})
    list(GET MESHVIEW_LAYERS ${rank} library)
    foreach(dir IN LISTS MESHVIEW_LAYER_${library}_DIRS)
      file(GLOB sources ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
      foreach(source IN LISTS sources)
        if(library IN_LIST MESHVIEW_PLAIN_LAYERS)
          file(STRINGS ${source} display_includes REGEX "${MESHVIEW_DISPLAY_INCLUDE_PATTERN}")
          if(display_includes)
            file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
            list(GET display_includes 0 first)
            message(FATAL_ERROR "Display library in ${library} (${name}: ${first}): "
                                "${plain} build without OpenGL, FLTK and X11")
          endif()
        endif()
        file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
          string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" prefix "${line}")
          set(used ${MESHVIEW_INCLUDE_PREFIX_${prefix}})
          if(used AND NOT used STREQUAL library)
            file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
            _meshview_check_arrow(${library} ${rank} ${used} "${name} includes ${prefix}/")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endfunction()
