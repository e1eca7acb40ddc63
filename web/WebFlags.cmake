# The browser build's compiler flags, set before any target is made (emcmake with
# -DDEEPDASH_WEB_DEPS=<prefix of web/deps.sh>). The desktop build never reads this file.
if(NOT DEEPDASH_WEB_DEPS)
  message(FATAL_ERROR "The web build needs -DDEEPDASH_WEB_DEPS=<prefix> (scripts/web sets it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${DEEPDASH_WEB_DEPS})
set(SDL2_DIR ${DEEPDASH_WEB_DEPS}/lib/cmake/SDL2 CACHE PATH "SDL2 built for the browser" FORCE)
list(APPEND CMAKE_PREFIX_PATH ${DEEPDASH_WEB_DEPS})
set(SQLite3_INCLUDE_DIR ${DEEPDASH_WEB_DEPS}/include)
set(SQLite3_LIBRARY ${DEEPDASH_WEB_DEPS}/lib/libsqlite3.a)
set(ZLIB_INCLUDE_DIR ${DEEPDASH_WEB_DEPS}/include)
set(ZLIB_LIBRARY ${DEEPDASH_WEB_DEPS}/lib/libz.a)
# The scene loader's and the command line's error paths throw.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
