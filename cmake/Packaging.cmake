# Installation into the standard places of a prefix, and the Debian package built from it.
include(GNUInstallDirs)
include(cmake/ManualPage.cmake)

set(ZAMBROLA_APP_ID "pl.zambrola.Zambrola")
set(ZAMBROLA_SCREENSHOT_URL ""
    CACHE STRING "Web address where docs/screenshot.png is published (https://...); the AppStream \
metadata names a screenshot only when it is set")

# Directories made by an install are readable by all, whatever the umask of who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The game goes into bin/ of a prefix (CMAKE_INSTALL_BINDIR chooses another), but the Debian
# package keeps it in usr/games, where Debian puts games. The package is built from the second
# rule only; a plain install skips it.
install(TARGETS zambrola RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game_in_bindir)
install(TARGETS zambrola RUNTIME DESTINATION games COMPONENT game_in_games EXCLUDE_FROM_ALL)

install(FILES res/linux/${ZAMBROLA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(ZAMBROLA_SCREENSHOT_URL)
  string(REPLACE "&" "&amp;" screenshot_url "${ZAMBROLA_SCREENSHOT_URL}")
  set(ZAMBROLA_METAINFO_SCREENSHOTS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>A game in progress</caption>
      <image>${screenshot_url}</image>
    </screenshot>
  </screenshots>")
endif()
configure_file(res/linux/${ZAMBROLA_APP_ID}.metainfo.xml.in ${ZAMBROLA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZAMBROLA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES res/icons/zambrola-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZAMBROLA_APP_ID}.png)
endforeach()
zambrola_install_manual_page(res/linux/man/zambrola.6.in)
zambrola_install_manual_page(res/linux/man/pl/zambrola.6.in pl)

# The licence terms and the history of the whole package, whichever programs it holds.
set(ZAMBROLA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zambrola)
configure_file(res/linux/changelog doc/changelog COPYONLY)
# Compressed without name or time stamp, as Debian wants it: the same bytes from every build.
add_custom_command(OUTPUT doc/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS doc/changelog.gz)
install(FILES res/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${ZAMBROLA_DOCDIR})

set(CPACK_PACKAGE_NAME "zambrola")
set(CPACK_PACKAGE_VENDOR "Zambrola developers")
set(CPACK_PACKAGE_CONTACT "Zambrola developers <zambrola@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: remove groups of same-coloured balls")
# Debian shows these lines as they are, under the summary: each stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A board full of coloured balls: click a group of touching balls of one
colour to remove it. A group of n balls scores n*(n-1) points, so big groups
pay far more than many small ones. Polish user interface.")
set(CPACK_DEBIAN_FILE_NAME "zambrola_${PROJECT_VERSION}_amd64.deb")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_ZAMBROLA_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianStrip.cmake")
# Sending scores hands the mail to xdg-email; Qt's Polish catalogue translates its own buttons;
# on a Wayland desktop the game runs as a Wayland client through Qt's platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, qt6-translations-l10n, qt6-wayland")
# One package of every component except the program's place in a prefix install; files installed
# without a component (Unspecified) belong to the package too.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified game_in_games collector_package_only)
set(CPACK_GENERATOR "DEB")
include(CPack)
