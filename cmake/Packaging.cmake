# Installation into the standard places of a prefix, and the two Debian packages built from it:
# zambrola, the game (component game), and zambrola-collector, the score collector for a mail
# server (component collector), which needs nothing of Qt or the desktop.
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
install(TARGETS zambrola RUNTIME DESTINATION games COMPONENT game EXCLUDE_FROM_ALL)

install(FILES res/linux/${ZAMBROLA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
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
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 16 32 48 64 128 256)
  install(FILES res/icons/zambrola-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZAMBROLA_APP_ID}.png COMPONENT game)
endforeach()
zambrola_install_manual_page(res/linux/man/zambrola.6.in game)
zambrola_install_manual_page(res/linux/man/pl/zambrola.6.in game pl)

# Each package carries the licence terms and the history of the project in its own documentation
# folder, as Debian wants it.
set(ZAMBROLA_PACKAGE_COMPONENTS game)
if(TARGET zambrola-collector)
  list(APPEND ZAMBROLA_PACKAGE_COMPONENTS collector)
endif()
set(CPACK_DEBIAN_GAME_PACKAGE_NAME "zambrola")
set(CPACK_DEBIAN_COLLECTOR_PACKAGE_NAME "zambrola-collector")
configure_file(res/linux/changelog doc/changelog COPYONLY)
# Compressed without name or time stamp, as Debian wants it: the same bytes from every build.
add_custom_command(OUTPUT doc/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS doc/changelog.gz)
foreach(component IN LISTS ZAMBROLA_PACKAGE_COMPONENTS)
  string(TOUPPER ${component} upper)
  install(FILES res/linux/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME "zambrola")
set(CPACK_PACKAGE_VENDOR "Zambrola developers")
set(CPACK_PACKAGE_CONTACT "Zambrola developers <zambrola@example.org>")
# The first line is the summary; Debian shows the others as they are, under it: each stays
# within 80 columns.
set(CPACK_DEBIAN_GAME_DESCRIPTION "puzzle game: remove groups of same-coloured balls
A board full of coloured balls: click a group of touching balls of one
colour to remove it. A group of n balls scores n*(n-1) points, so big groups
pay far more than many small ones. Polish user interface.")
set(CPACK_DEBIAN_COLLECTOR_DESCRIPTION "score collector and ranking for the Zambrola puzzle game
Reads the scores that players mail from the game out of a Maildir into an
SQLite database and publishes a ranking as web pages, one for every
combination of game settings. Made for the mail server: it needs neither Qt
nor a desktop. A systemd service and timer are among its examples.")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_COLLECTOR_PACKAGE_SECTION "mail")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Each package depends on the shared libraries its own programs really use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_ZAMBROLA_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianStrip.cmake")
# Sending scores hands the mail to xdg-email; Qt's Polish catalogue translates its own buttons;
# on a Wayland desktop the game runs as a Wayland client through Qt's platform plugin. Only the
# game's: the collector needs nothing beyond its libraries.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "xdg-utils, qt6-translations-l10n, qt6-wayland")
# One package per component; the game's place in a prefix install is in neither.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZAMBROLA_PACKAGE_COMPONENTS})
set(CPACK_GENERATOR "DEB")
include(CPack)
