# Manual pages: filled in from the build's settings, compressed the way Debian ships them and
# installed into the section and language their file names and folders give.
include_guard(GLOBAL)
include(GNUInstallDirs)

# zambrola_install_manual_page(<source> <component> [<language>])
#   <source>    a page such as man/zambrola.6.in (@VARIABLE@ references are filled in; its
#               section is the number before .in)
#   <component> the install component, and so the package, the page belongs to
#   <language>  the language folder of a translated page (pl), left out for the English one
function(zambrola_install_manual_page source component)
  set(language "${ARGV2}")
  get_filename_component(page "${source}" NAME_WLE)
  get_filename_component(section "${page}" LAST_EXT)
  string(SUBSTRING "${section}" 1 -1 section)

  set(directory "${CMAKE_CURRENT_BINARY_DIR}/man")
  set(destination "${CMAKE_INSTALL_MANDIR}")
  if(language)
    string(APPEND directory "/${language}")
    string(APPEND destination "/${language}")
  endif()
  configure_file("${source}" "${directory}/${page}" @ONLY)
  # -n leaves the name and time stamp out, so the same page always compresses to the same bytes.
  add_custom_command(OUTPUT "${directory}/${page}.gz"
    COMMAND gzip -9nkf "${page}"
    DEPENDS "${directory}/${page}"
    WORKING_DIRECTORY "${directory}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "manual_page_${language}_${page}" target)
  add_custom_target(${target} ALL DEPENDS "${directory}/${page}.gz")
  install(FILES "${directory}/${page}.gz"
          DESTINATION "${destination}/man${section}" COMPONENT ${component})
endfunction()
