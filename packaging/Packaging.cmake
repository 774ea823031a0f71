# Desktop integration and the Debian package. `cpack -G DEB` in the build folder makes
# one package that installs the program to /usr.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/settings-host.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/hostapi/icons/control.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME settings-host.svg)

set(STEPPER_PACKAGE_CONTACT "Stepper Settings maintainers <maintainers@example.invalid>"
    CACHE STRING "Maintainer named in the packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME settings-host)
set(CPACK_PACKAGE_VENDOR "Stepper Settings")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Settings tool for stepper-motor control modules")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the Settings tool's pages for every axis of a stepper-motor control module, \
on a serial line or simulated, and lets the user edit the motor currents, microsteps and \
limit switches. Includes module-sim, a simulated module on a pseudo-terminal.")
set(CPACK_PACKAGE_CONTACT ${STEPPER_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons are SVG, read through Qt's image plugin, which no library links to; Qt's own
# dialogs speak the user's language from Qt's catalogues, which are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5svg5, qttranslations5-l10n")
include(CPack)
