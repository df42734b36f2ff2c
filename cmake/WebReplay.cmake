# The replay page's assets: the game's rules as a WebAssembly module (web/, built by emscripten as
# a project of its own, since it needs another compiler), the scripts of the replay and of the
# players' search and the game's ball sprites. They are staged where the collector looks for them,
# relative to its own program, so the collector of the build tree and the installed one find
# theirs the same way. Included from collector/, which sets ZAMBROLA_WEB_ASSETS_FROM_PROGRAM.
include(ExternalProject)

find_program(ZAMBROLA_EMCMAKE emcmake REQUIRED)
# The optimiser of Debian's emscripten runs on Node.js with Debian's acorn, which a Node.js from
# elsewhere finds only through NODE_PATH.
find_path(ZAMBROLA_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
          NO_DEFAULT_PATH REQUIRED)

set(web_assets "${CMAKE_CURRENT_BINARY_DIR}/${ZAMBROLA_WEB_ASSETS_FROM_PROGRAM}")
cmake_path(NORMAL_PATH web_assets)
# The tests read the staged files.
set(ZAMBROLA_WEB_ASSETS "${web_assets}" CACHE INTERNAL "The replay page's files in the build")

set(node_env ${CMAKE_COMMAND} -E env NODE_PATH=${ZAMBROLA_NODE_MODULES})
# Debian's emscripten ships its system libraries prebuilt in a cache it never writes, so the
# build needs no cache folder of its own.
ExternalProject_Add(web_replay_module
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/web
  BINARY_DIR ${CMAKE_BINARY_DIR}/web
  CONFIGURE_COMMAND ${node_env} ${ZAMBROLA_EMCMAKE} ${CMAKE_COMMAND} -G Ninja
                    -DCMAKE_BUILD_TYPE=Release <SOURCE_DIR>
  BUILD_COMMAND ${node_env} ${CMAKE_COMMAND} --build <BINARY_DIR>
  BUILD_ALWAYS ON
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/zambrola-replay.js ${ZAMBROLA_WEB_ASSETS}/
  BUILD_BYPRODUCTS ${ZAMBROLA_WEB_ASSETS}/zambrola-replay.js)

set(web_sources ${PROJECT_SOURCE_DIR}/web/replay.js ${PROJECT_SOURCE_DIR}/web/players.js)
foreach(cell_size 10 20 30 40 50)
  list(APPEND web_sources ${PROJECT_SOURCE_DIR}/res/sprites/balls-${cell_size}.png
                          ${PROJECT_SOURCE_DIR}/res/sprites/balls-${cell_size}@2x.png)
endforeach()
set(web_staged)
foreach(source ${web_sources})
  cmake_path(GET source FILENAME name)
  add_custom_command(OUTPUT ${ZAMBROLA_WEB_ASSETS}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ZAMBROLA_WEB_ASSETS}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND web_staged ${ZAMBROLA_WEB_ASSETS}/${name})
endforeach()
add_custom_target(web_replay ALL DEPENDS ${web_staged})
add_dependencies(web_replay web_replay_module)

install(DIRECTORY ${ZAMBROLA_WEB_ASSETS}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zambrola-collector/web COMPONENT collector)
