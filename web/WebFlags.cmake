# The browser build's compiler flags, set before any target is made (emcmake with
# -DDEEPDASH_WEB_DEPS=<prefix of web/deps.sh>). The desktop build never reads this file.
if(NOT DEEPDASH_WEB_DEPS)
  message(FATAL_ERROR "The web build needs -DDEEPDASH_WEB_DEPS=<prefix> (scripts/web sets it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${DEEPDASH_WEB_DEPS})
# The packages of this prefix, also when an earlier configure of this build found another one.
foreach(pkg SDL2 SDL2_ttf box2d freetype)
  set(${pkg}_DIR ${DEEPDASH_WEB_DEPS}/lib/cmake/${pkg} CACHE PATH "built for the browser" FORCE)
endforeach()
foreach(pkg nlohmann_json CLI11)
  set(${pkg}_DIR ${DEEPDASH_WEB_DEPS}/share/cmake/${pkg} CACHE PATH "built for the browser" FORCE)
endforeach()
list(APPEND CMAKE_PREFIX_PATH ${DEEPDASH_WEB_DEPS})
set(SQLite3_INCLUDE_DIR ${DEEPDASH_WEB_DEPS}/include)
set(SQLite3_LIBRARY ${DEEPDASH_WEB_DEPS}/lib/libsqlite3.a)
set(ZLIB_INCLUDE_DIR ${DEEPDASH_WEB_DEPS}/include)
set(ZLIB_LIBRARY ${DEEPDASH_WEB_DEPS}/lib/libz.a)
# clang 14 takes a sequence that loops for ever (a spawn rhythm) for endless recursion.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
# Only the command line and the scene files' error paths throw and catch: the files on those
# paths are built with exceptions (each function there pays for them in size), the rest without.
set(DEEPDASH_WEB_EXCEPTION_SOURCES
  ${CMAKE_SOURCE_DIR}/src/app/App.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/files/SceneLoader.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/files/JsonReader.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/files/PlanFiles.cpp)
set_source_files_properties(${DEEPDASH_WEB_EXCEPTION_SOURCES} PROPERTIES COMPILE_OPTIONS -fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
# emcc's JS optimizer needs acorn, which Debian keeps in its own node folder.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# -O2 rather than -O3: a quarter smaller a download (1.03 against 1.25 MB of gzipped wasm) for
# the same frame work and first frame, measured with scripts/web --bench.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
