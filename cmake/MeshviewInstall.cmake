# What `cmake --install` puts where (GNU layout under CMAKE_INSTALL_PREFIX,
# DESTDIR honoured) and the Debian package cpack makes of it. Included after
# every target is defined.

include(GNUInstallDirs)

set(MESHVIEW_DATA_DIR ${CMAKE_INSTALL_DATADIR}/meshviewer)
set(MESHVIEW_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(MESHVIEW_GENERATED ${PROJECT_BINARY_DIR}/packaging)

# The programs; a helper the viewer starts finds itself from the running
# program's folder (../libexec/meshviewer).
install(TARGETS meshviewer meshtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET meshimport)
  install(TARGETS meshimport RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/meshviewer)
endif()

# The default scene with its meshes and texture, and the dots and curve to try.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/meshes/ DESTINATION ${MESHVIEW_DATA_DIR}/meshes
  FILES_MATCHING PATTERN "*.sc" PATTERN "*.m" PATTERN "*.tc" PATTERN "*.txt" PATTERN "*.crv")

# The menu entry, the file types, the thumbnailer and the completion.
install(FILES ${MESHVIEW_PACKAGING}/meshviewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MESHVIEW_PACKAGING}/meshviewer-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME meshviewer.xml)
install(FILES ${MESHVIEW_PACKAGING}/meshviewer.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${MESHVIEW_PACKAGING}/meshtool.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME meshtool)

# The icon, and the two bitmaps drawn from it by the build.
install(FILES ${MESHVIEW_PACKAGING}/meshviewer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(MESHVIEW_RSVG_CONVERT rsvg-convert)
if(MESHVIEW_RSVG_CONVERT)
  set(icons "")
  foreach(side 48 256)
    set(icon ${MESHVIEW_GENERATED}/icons/${side}x${side}/meshviewer.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${MESHVIEW_GENERATED}/icons/${side}x${side}
      COMMAND ${MESHVIEW_RSVG_CONVERT} -w ${side} -h ${side} -o ${icon} ${MESHVIEW_PACKAGING}/meshviewer.svg
      DEPENDS ${MESHVIEW_PACKAGING}/meshviewer.svg
      COMMENT "Drawing the ${side} px icon")
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
    list(APPEND icons ${icon})
  endforeach()
  add_custom_target(meshviewer_icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): the bitmap icons are not installed")
endif()

# The manual pages, with the version and the installed data folder filled in.
set(DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/meshviewer)
foreach(page meshviewer.1 meshtool.1)
  configure_file(${MESHVIEW_PACKAGING}/${page} ${MESHVIEW_GENERATED}/${page} @ONLY)
  install(FILES ${MESHVIEW_GENERATED}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME meshviewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for polygon meshes and small scenes, with a command-line tool")
set(CPACK_PACKAGE_DESCRIPTION "Shows .m, OBJ, PLY, STL, OFF, glTF and other meshes and .sc scenes, lit, shaded\n\
and textured, with shadows and a camera widget; meshtool reads, checks,\n\
converts, renders and thumbnails them from the command line.")
set(CPACK_PACKAGE_CONTACT "Mesh viewer developers <meshviewer@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The linked libraries give the dependencies; the Mesa drivers that offscreen
# drawing loads at run time are named, and the import library, loaded only
# when an exchange format is read, is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0")
set(MESHVIEW_IMPORT_PACKAGE libassimp5)
find_program(MESHVIEW_DPKG_QUERY dpkg-query)
if(MESHVIEW_DPKG_QUERY AND TARGET assimp::assimp)
  get_target_property(import_library assimp::assimp LOCATION)
  if(import_library)
    get_filename_component(import_library ${import_library} REALPATH)
    execute_process(COMMAND ${MESHVIEW_DPKG_QUERY} -S ${import_library}
      OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[^:]+" owner "${owner}")
    if(owner)
      set(MESHVIEW_IMPORT_PACKAGE ${owner})
    endif()
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${MESHVIEW_IMPORT_PACKAGE})
include(CPack)
