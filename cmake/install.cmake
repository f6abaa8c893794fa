# Installing: the programs in bin/, the voice and engine data made by the
# build in share/garnel/ (with the default GARNEL.INI, which a first run
# copies to the user's configuration), man pages, a desktop entry, an icon.
include(GNUInstallDirs)
set(GARNEL_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/garnel ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_MANDIR}/pt_BR/man1 ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Before anything is written: the folders this install is about to create
# go into the build's list, so that uninstalling removes those and no
# folder that was there before (a prefix's bin/ or share/man/).
install(CODE "
  set(_folders \"${CMAKE_BINARY_DIR}/install_folders.txt\")
  set(_created \"\")
  if(EXISTS \"\${_folders}\")
    file(STRINGS \"\${_folders}\" _before ENCODING UTF-8)
    foreach(_d IN LISTS _before)
      if(IS_DIRECTORY \"\${_d}\")
        list(APPEND _created \"\${_d}\")
      endif()
    endforeach()
  endif()
  set(_top \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(_rel ${GARNEL_INSTALL_FOLDERS})
    if(IS_ABSOLUTE \"\${_rel}\")
      set(_d \"\$ENV{DESTDIR}\${_rel}\")
    else()
      set(_d \"\${_top}/\${_rel}\")
    endif()
    while(NOT EXISTS \"\${_d}\" AND NOT IS_SYMLINK \"\${_d}\")
      list(APPEND _created \"\${_d}\")
      get_filename_component(_up \"\${_d}\" DIRECTORY)
      if(_up STREQUAL _d)
        break()
      endif()
      set(_d \"\${_up}\")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _created)
  string(REPLACE \";\" \"\\n\" _text \"\${_created}\")
  file(WRITE \"\${_folders}\" \"\${_text}\\n\")
")
install(TARGETS tavrim18 garnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${GARNEL_DATA_ROOT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/garnel
        PATTERN ".voicebuild-stamp" EXCLUDE PATTERN ".voicebuild-data" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/data/GARNEL.INI DESTINATION ${CMAKE_INSTALL_DATADIR}/garnel)
# The Portuguese pages in the pt_BR folder, where man-db reads them as such
# (in the locale-neutral man1 a run without LANG would cache them without
# their accents); the English ones in man1, for every other language.
install(FILES ${CMAKE_SOURCE_DIR}/man/tavrim18.1 ${CMAKE_SOURCE_DIR}/man/garnel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/pt_BR/man1)
install(FILES ${CMAKE_SOURCE_DIR}/man/en/tavrim18.1 ${CMAKE_SOURCE_DIR}/man/en/garnel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrim18.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrim18.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cmake --build build --target uninstall: removes what the last install
# wrote, and the folders it created that are left empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DFOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)
