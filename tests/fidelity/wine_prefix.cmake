# The fixture of the Wine comparison: builds the Windows programs from this
# source tree (with the host build's resources) and makes the Wine prefix
# once for the whole test run. Without mingw-w64 or Wine it does nothing,
# and the tests say why they skip.
#   -DSOURCE=<source tree> -DBINARY=<folder for the build and the prefix>
#   -DHOST_RES=<folder with the host build's .res files>
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE)
  find_program(WINE NAMES wine64 wine)
endif()
find_program(WINEBOOT wineboot)
if(NOT MINGW_CXX OR NOT WINE OR NOT WINEBOOT)
  message(STATUS "mingw-w64 or Wine is missing: nothing to prepare")
  return()
endif()

set(build ${BINARY}/windows)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build}
          --toolchain ${SOURCE}/cmake/mingw-w64.cmake
          -DCMAKE_BUILD_TYPE=Release -DORVALIS_HOST_RESOURCES=${HOST_RES}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the Windows build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -j2
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the Windows programs failed")
endif()

# A fresh prefix: its first start takes a while, so it is made once here.
set(prefix ${BINARY}/wine-prefix)
file(REMOVE_RECURSE ${prefix})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} WINEDEBUG=-all
          --unset=DISPLAY ${WINEBOOT} -i
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix}
                        wineserver -w)
if(NOT result EQUAL 0 OR NOT EXISTS ${prefix}/system.reg)
  message(FATAL_ERROR "wineboot could not make ${prefix}")
endif()

# Wine's own faces for the platform's font names ("MS Sans Serif" among
# them), which this Wine does not find by itself where Debian keeps them:
# without them the About box's font falls to a system face of other metrics.
file(GLOB wine_fonts /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon)
if(wine_fonts)
  file(COPY ${wine_fonts} DESTINATION ${prefix}/drive_c/windows/Fonts)
else()
  message(WARNING "no fonts-wine: Wine lays dialogs out in a substitute face")
endif()
