# The Debian package: `cpack -G DEB` in the build folder makes
# vantrell_<version>_<arch>.deb, which `apt install ./vantrell_*.deb` installs
# with what it needs. Library dependencies are found by dpkg-shlibdeps; the
# Qt plugins the programs load by name are declared here.
install(FILES ${PROJECT_SOURCE_DIR}/data/vantrell-headless@.service
    DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrell)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VENDOR Vantrell)
set(CPACK_PACKAGE_CONTACT "Vantrell developers <vantrell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finish-line program for orienteering events with EMIT cards")
set(CPACK_PACKAGE_DESCRIPTION "Reads EMIT cards at the finish, logs them to the event's data \
folder, files each runner into the class whose course fits and shows the ranking at once. \
Prints split slips, serves live results, shares cards between stations and runs without a \
screen as a readout box (vantrell --headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform (xcb), the shared server's database driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-psql")
# Japanese text on screen and on slips; Qt's own dialogs in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
include(CPack)
