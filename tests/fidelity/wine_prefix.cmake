# Makes the Wine prefix of the comparison under Wine, once per Wine version:
# its first start takes up to a minute, so the build makes it beside the
# Windows programs and every test starts from a copy of it.
#   -DWINEBOOT=<wineboot> -DWINESERVER=<wineserver> -DPREFIX=<folder>
#   -DSTAMP=<file written once the prefix is whole>
# HOME is a folder beside the prefix: nothing of the person building it is
# read or written.
get_filename_component(home ${PREFIX}/../home ABSOLUTE)
file(REMOVE_RECURSE ${PREFIX} ${home})
file(MAKE_DIRECTORY ${home})
set(env ${CMAKE_COMMAND} -E env WINEPREFIX=${PREFIX} WINEDEBUG=-all
        HOME=${home} XDG_CACHE_HOME=${home}/.cache
        XDG_CONFIG_HOME=${home}/.config --unset=DISPLAY
        --unset=WAYLAND_DISPLAY)
execute_process(COMMAND ${env} ${WINEBOOT} -i
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${env} ${WINESERVER} -w)
if(NOT result EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "wineboot could not make ${PREFIX}")
endif()

# Wine's own faces for the platform's font names ("MS Sans Serif" among
# them), which this Wine does not find by itself where Debian keeps them:
# without them the About box's font falls to a system face of other metrics.
file(GLOB wine_fonts /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon)
if(wine_fonts)
  file(COPY ${wine_fonts} DESTINATION ${PREFIX}/drive_c/windows/Fonts)
else()
  message(WARNING "no fonts-wine: Wine lays dialogs out in a substitute face")
endif()
file(WRITE ${STAMP} "")
