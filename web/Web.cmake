# The browser build: the game as deepdash.js + deepdash.wasm + deepdash.data (the scenes and the
# font, cut down to the glyphs the game draws), the page, its manifest and service worker, and
# the icons painted by the art code. Included from CMakeLists.txt under emcmake only.
find_program(DEEPDASH_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(DEEPDASH_NODE NAMES node nodejs REQUIRED)

# SDL2_ttf built statically names only its -static target.
if(TARGET SDL2_ttf::SDL2_ttf-static AND NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# Where the packed files sit in the browser's file system: the font (cut down, below) and the
# scenes (found as <source dir>/scenes).
function(deepdash_web_define target name value)
  get_target_property(defs ${target} COMPILE_DEFINITIONS)
  list(FILTER defs EXCLUDE REGEX "^${name}=")
  list(APPEND defs "${name}=${value}")
  set_target_properties(${target} PROPERTIES COMPILE_DEFINITIONS "${defs}")
endfunction()
foreach(target deepdash_sdl deepdash_sdl_objects)
  if(TARGET ${target})
    deepdash_web_define(${target} DEEPDASH_FONT_FILE "\"/font/DejaVuSans-Bold.ttf\"")
  endif()
endforeach()
deepdash_web_define(deepdash_app DEEPDASH_SOURCE_DIR "\"/\"")

# The page's side of the loop, the save and the page's visibility.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(deepdash_web STATIC ${WEB_SOURCES})
target_link_libraries(deepdash_web PUBLIC deepdash_platform)
target_link_libraries(deepdash_app PUBLIC deepdash_web)

set(WEB_OUT ${CMAKE_BINARY_DIR}/site)
set(FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
file(GLOB WEB_SCENES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_custom_command(OUTPUT ${FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${DEEPDASH_PYTHON3} ${CMAKE_SOURCE_DIR}/web/subset-font.py ${FONT_SOURCE} ${FONT_SUBSET}
    ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/src
  DEPENDS ${CMAKE_SOURCE_DIR}/web/subset-font.py ${WEB_SCENES} ${WEB_TEXT_SOURCES}
  COMMENT "Cutting the font down to the glyphs the game draws")
add_custom_target(deepdash_web_font DEPENDS ${FONT_SUBSET})
add_dependencies(deepdash deepdash_web_font)

set_target_properties(deepdash PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT} SUFFIX ".js")
target_link_options(deepdash PRIVATE
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,ccall
  -sEXPORTED_FUNCTIONS=_main,_deepdash_page_hidden,_deepdash_widget_at,_deepdash_frame_work_ms,_deepdash_frame_count
  -lidbfs.js
  "@${CMAKE_SOURCE_DIR}/web/link-funcs.txt"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
  "SHELL:--preload-file ${FONT_SUBSET}@/font/DejaVuSans-Bold.ttf")
set_property(TARGET deepdash APPEND PROPERTY LINK_DEPENDS ${FONT_SUBSET} ${WEB_SCENES})

# The icons of the manifest, painted by the art code run under node.
add_executable(deepdash_web_art ${CMAKE_SOURCE_DIR}/tools/art/ArtTool.cpp)
target_link_libraries(deepdash_web_art PRIVATE deepdash_artwork)
target_link_options(deepdash_web_art PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
set_target_properties(deepdash_web_art PROPERTIES SUFFIX ".js")
add_custom_command(OUTPUT ${WEB_OUT}/icon-192.png ${WEB_OUT}/icon-512.png
  COMMAND ${DEEPDASH_NODE} --no-experimental-fetch $<TARGET_FILE:deepdash_web_art> icon ${WEB_OUT}/icon-192.png 192
  COMMAND ${DEEPDASH_NODE} --no-experimental-fetch $<TARGET_FILE:deepdash_web_art> icon ${WEB_OUT}/icon-512.png 512
  DEPENDS deepdash_web_art
  COMMENT "Painting the page's icons")

# The page and its companions, copied beside the game; the service worker's list of files and
# its version are written at build time from what the folder holds (web/make-site.py).
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
add_custom_command(OUTPUT ${WEB_OUT}/sw.js
  COMMAND ${DEEPDASH_PYTHON3} ${CMAKE_SOURCE_DIR}/web/make-site.py ${CMAKE_SOURCE_DIR}/web/site ${WEB_OUT}
  DEPENDS ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/web/make-site.py deepdash
    ${WEB_OUT}/icon-192.png ${WEB_OUT}/icon-512.png
  COMMENT "Writing the page, the manifest and the service worker")
add_custom_target(deepdash_site ALL DEPENDS ${WEB_OUT}/sw.js)
