# The browser edition: both programs as WebAssembly (Debian's emscripten,
# the web preset), each with a page of its own (web/). The device is the
# same but for what a browser cannot have: no FreeType or fontconfig (the
# glyphs come from a table drawn at build time by the desktop build's
# FreeType code), no PNG or GIF files, no desktop window; its backend is
# platform/web.
include(ExternalProject)
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/Resources.cmake)

# The host tools, built by this machine's own compiler from the same tree:
# the artwork tool, and the tool that draws the glyph table.
# ORVALIS_HOST_TOOLS names a host build of this tree that has built them
# already (scripts/test hands over its release build, so that the tools
# and the device under them are not compiled twice); otherwise a host
# build of its own is made under host/.
set(ORVALIS_HOST_TOOLS "" CACHE PATH
  "A host build of this tree with orvalis_artwork and orvalis_font_table built")
if(ORVALIS_HOST_TOOLS)
  set(ORVALIS_ARTWORK_TOOL ${ORVALIS_HOST_TOOLS}/tools/artwork/orvalis_artwork)
  set(ORVALIS_FONT_TABLE_TOOL ${ORVALIS_HOST_TOOLS}/tools/font_table/orvalis_font_table)
  foreach(tool ${ORVALIS_ARTWORK_TOOL} ${ORVALIS_FONT_TABLE_TOOL})
    if(NOT EXISTS ${tool})
      message(FATAL_ERROR "ORVALIS_HOST_TOOLS: ${tool} is not built")
    endif()
  endforeach()
  add_custom_target(orvalis_host_tools)
  # The rules below depend on the tools' files too, so that a rebuilt tool
  # draws them again.
  set(ORVALIS_ARTWORK_TOOL_TARGET orvalis_host_tools ${ORVALIS_ARTWORK_TOOL})
  set(host_tool_files ${ORVALIS_FONT_TABLE_TOOL})
else()
  set(ORVALIS_HOST_BUILD ${CMAKE_BINARY_DIR}/host)
  set(ORVALIS_ARTWORK_TOOL ${ORVALIS_HOST_BUILD}/tools/artwork/orvalis_artwork)
  set(ORVALIS_FONT_TABLE_TOOL ${ORVALIS_HOST_BUILD}/tools/font_table/orvalis_font_table)
  ExternalProject_Add(orvalis_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ORVALIS_HOST_BUILD}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF
               -DORVALIS_BENCHMARKS=OFF -DORVALIS_SDL=OFF
               -DCMAKE_UNITY_BUILD=${CMAKE_UNITY_BUILD}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${ORVALIS_HOST_BUILD}
                  --target orvalis_artwork orvalis_font_table
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ORVALIS_ARTWORK_TOOL} ${ORVALIS_FONT_TABLE_TOOL}
    INSTALL_COMMAND "")
  set(ORVALIS_ARTWORK_TOOL_TARGET orvalis_host_tools)
  set(host_tool_files "")
endif()
add_subdirectory(resources)

# The glyph table: every size the programs draw their text at, on both
# scales of the device, so that every screen size plays. The system font is
# 12 pixels, or 24 on a screen of scale 2 (480 pixels or more each way); a
# dialog's font is the size nearest its 8 points' cell among its nominal 11
# (or 21) and three (or six) pixels about it: 8 to 14, 15 to 27.
set(ORVALIS_FONT_TABLE ${CMAKE_BINARY_DIR}/font_table_data.cpp)
set(ORVALIS_FONT_SIZES 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25
  26 27)
add_custom_command(
  OUTPUT ${ORVALIS_FONT_TABLE}
  COMMAND ${ORVALIS_FONT_TABLE_TOOL} ${ORVALIS_FONT_TABLE} ${ORVALIS_FONT_SIZES}
  DEPENDS orvalis_host_tools ${host_tool_files}
  COMMENT "Drawing the glyph table"
  VERBATIM)

set(platform ${PROJECT_SOURCE_DIR}/platform)
file(GLOB ORVALIS_DEVICE_SOURCES CONFIGURE_DEPENDS
  ${platform}/base/*.cpp ${platform}/device/*.cpp ${platform}/kernel/*.cpp
  ${platform}/res/*.cpp ${platform}/gdi/*.cpp ${platform}/instance/*.cpp
  ${platform}/user/*.cpp ${platform}/handset_shell/*.cpp
  ${platform}/files/*.cpp ${platform}/headless/*.cpp
  ${platform}/startup/*.cpp ${platform}/web/*.cpp)
list(REMOVE_ITEM ORVALIS_DEVICE_SOURCES
  ${platform}/startup/main.cpp
  ${platform}/startup/window_module.cpp
  ${platform}/gdi/font_freetype.cpp
  ${platform}/gdi/font_finder.cpp
  ${platform}/gdi/font_cache.cpp
  ${platform}/gdi/font_open.cpp
  ${platform}/gdi/font_fontconfig.cpp
  ${platform}/gdi/font_module.cpp
  ${platform}/gdi/glyph_cache.cpp
  ${platform}/base/module_beside.cpp
  ${platform}/files/image_libraries.cpp
  ${platform}/files/png.cpp
  ${platform}/files/gif_recorder.cpp)
list(APPEND ORVALIS_DEVICE_SOURCES ${ORVALIS_FONT_TABLE})
set_property(SOURCE ${platform}/startup/options.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ORVALIS_VERSION="${PROJECT_VERSION}")

add_library(orvalis_device STATIC ${ORVALIS_DEVICE_SOURCES})
target_include_directories(orvalis_device PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(orvalis_device PUBLIC ORVALIS_WEB=1
  ORVALIS_IMAGE_FILES=0)
target_link_libraries(orvalis_device PRIVATE orvalis_warnings)

include(${CMAKE_CURRENT_SOURCE_DIR}/editions.cmake)

# The page's files, each edition's program beside them: one folder to
# serve.
set(ORVALIS_SITE ${CMAKE_BINARY_DIR}/site)
set(ORVALIS_WEB_LINK_FLAGS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=[\"orvalis_web_wait\"]"
  # The handset's API takes small numbers where it takes names (resource
  # and class atoms below 0x10000): no object of the program may lie there.
  -sGLOBAL_BASE=131072
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
  -sMODULARIZE=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\",\"ccall\"]"
  --js-library ${platform}/web/web_library.js)

foreach(edition menu fixedpace)
  if(edition STREQUAL menu)
    set(program quarnel)
    set(sources ${ORVALIS_MENU_EDITION_SOURCES})
    set(menu_edition 1)
    set(resources quarnel_resources)
    set(PAGE_TITLE "Quarnel")
    set(PAGE_ICON quarnel)
    set(PAGE_BLURB "Every game begins with a difficulty menu.")
  else()
    set(program quarnel-fixedpace)
    set(sources ${ORVALIS_FIXEDPACE_EDITION_SOURCES})
    set(menu_edition 0)
    set(resources fixedpace_resources)
    set(PAGE_TITLE "Quarnel (fixed pace)")
    set(PAGE_ICON fixedpace)
    set(PAGE_BLURB "No menu: always 14 moves a second.")
  endif()
  string(REPLACE "-" "_" factory "${program}")
  # The edition's page, from the one template.
  configure_file(${PROJECT_SOURCE_DIR}/web/edition.html.in
    ${ORVALIS_SITE}/${program}.html @ONLY)
  add_executable(${program} ${platform}/startup/main.cpp ${sources})
  target_compile_definitions(${program} PRIVATE ORVALIS_MENU_EDITION=${menu_edition})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE orvalis_device ${resources} orvalis_warnings)
  target_link_options(${program} PRIVATE ${ORVALIS_WEB_LINK_FLAGS}
    -sEXPORT_NAME=orvalis_${factory}
    # sbrk: the top of the program's heap, which the benchmarks read.
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_orvalis_web_quoted\",\"_sbrk\"]")
  set_target_properties(${program} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ORVALIS_SITE}
    LINK_DEPENDS ${platform}/web/web_library.js)
endforeach()

# The pages, copied beside the programs, and the README's demo recording,
# which the pages can replay.
file(GLOB ORVALIS_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
  ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css)
set(copied "")
foreach(file ${ORVALIS_PAGE_FILES} ${PROJECT_SOURCE_DIR}/docs/demo-game.rec)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${ORVALIS_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${ORVALIS_SITE}/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND copied ${ORVALIS_SITE}/${name})
endforeach()
# Each page's icon is its program's own, as the artwork tool drew it.
foreach(icon quarnel fixedpace)
  add_custom_command(OUTPUT ${ORVALIS_SITE}/${icon}.ico
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/resources/art/${icon}.ico
            ${ORVALIS_SITE}/${icon}.ico
    DEPENDS orvalis_artwork_files VERBATIM)
  list(APPEND copied ${ORVALIS_SITE}/${icon}.ico)
endforeach()
add_custom_target(orvalis_site ALL DEPENDS ${copied})

# The baseline of the browser figures (bench/web): a program that does
# nothing, by the same toolchain and options, and a page that runs it.
set(ORVALIS_WEB_BASELINE ${CMAKE_BINARY_DIR}/baseline)
add_executable(orvalis_blank ${PROJECT_SOURCE_DIR}/bench/web/blank.cpp)
target_link_options(orvalis_blank PRIVATE ${ORVALIS_WEB_LINK_FLAGS}
  -sEXPORT_NAME=orvalis_blank)
set_target_properties(orvalis_blank PROPERTIES OUTPUT_NAME blank
  RUNTIME_OUTPUT_DIRECTORY ${ORVALIS_WEB_BASELINE})
set(copied "")
foreach(name blank.html blank-page.js)
  add_custom_command(OUTPUT ${ORVALIS_WEB_BASELINE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/bench/web/${name}
            ${ORVALIS_WEB_BASELINE}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/bench/web/${name} VERBATIM)
  list(APPEND copied ${ORVALIS_WEB_BASELINE}/${name})
endforeach()
add_custom_target(orvalis_web_baseline ALL DEPENDS ${copied})
