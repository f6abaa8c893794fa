# Installing: the programs in bin/, the voice and engine data made by the
# build in share/garnel/ (with the default GARNEL.INI, which a first run
# copies to the user's configuration), man pages, a desktop entry, an icon.
include(GNUInstallDirs)
install(TARGETS tavrim18 garnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${GARNEL_DATA_ROOT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/garnel
        PATTERN ".voicebuild-stamp" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/data/GARNEL.INI DESTINATION ${CMAKE_INSTALL_DATADIR}/garnel)
install(FILES ${CMAKE_SOURCE_DIR}/man/tavrim18.1 ${CMAKE_SOURCE_DIR}/man/garnel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/man/en/tavrim18.1 ${CMAKE_SOURCE_DIR}/man/en/garnel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrim18.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrim18.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cmake --build build --target uninstall: removes what the last install
# wrote, and the folders of ours it leaves empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)
