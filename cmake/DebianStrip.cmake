# Run by CPack once the package's files are staged: strips every program as Debian strips its
# packages, dropping the debug information, the symbols nothing links against and the compiler's
# .comment and .note sections.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # ELF
    execute_process(
      COMMAND "${CPACK_ZAMBROLA_STRIP}" --strip-unneeded --remove-section=.comment
              --remove-section=.note "${file}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
