# Installation into the standard places of a prefix, and the Debian package built from it.
include(GNUInstallDirs)

set(ZAMBROLA_APP_ID "pl.zambrola.Zambrola")

install(TARGETS zambrola RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES res/linux/${ZAMBROLA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/linux/${ZAMBROLA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES res/icons/zambrola-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZAMBROLA_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME "zambrola")
set(CPACK_PACKAGE_VENDOR "Zambrola developers")
set(CPACK_PACKAGE_CONTACT "Zambrola developers <zambrola@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: remove groups of same-coloured balls")
set(CPACK_PACKAGE_DESCRIPTION
    "A board full of coloured balls: click a group of touching balls of one colour to remove it.
A group of n balls scores n*(n-1) points. Polish user interface.")
set(CPACK_PACKAGE_FILE_NAME "zambrola_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Sending scores hands the mail to xdg-email; Qt's Polish catalogue translates its own buttons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_GENERATOR "DEB")
include(CPack)
