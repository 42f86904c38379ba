# Makes the Wine prefix of the comparison under Wine, once per Wine version
# and version of this script (the folder's name says which):
# its first start takes up to a minute, so the build makes it beside the
# Windows programs and every test starts from a copy of it.
#   -DWINEBOOT=<wineboot> -DWINESERVER=<wineserver> -DPREFIX=<folder>
#   -DSTAMP=<file written once the prefix is whole>
# HOME is a folder beside the prefix: nothing of the person building it is
# read or written.
# Builds of other checkouts may be making the same prefix at this moment:
# one makes it, under a lock beside it, and the others find it made.
get_filename_component(folder ${PREFIX}/.. ABSOLUTE)
file(MAKE_DIRECTORY ${folder})
file(LOCK ${folder}/lock GUARD PROCESS TIMEOUT 600)
if(EXISTS ${STAMP})
  # Newer than this script of a fresh checkout, so the build asks no more.
  file(TOUCH ${STAMP})
  return()
endif()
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

# Windows that Wine manages itself, drawing their frames and captions as the
# platform does: with no window manager on the tests' X servers, Wine would
# otherwise wait 2 s for one after each box closes, and leave the captions
# undrawn. user.reg is Wine's registry of HKEY_CURRENT_USER.
file(APPEND ${PREFIX}/user.reg
  "\n[Software\\\\Wine\\\\X11 Driver]\n\"Managed\"=\"N\"\n")

# The desktop's message box and menu text in the handset's face at the
# device's system size, 12 pixels, drawn crisp: the LOGFONTW of each
# (height -12, weight 400, NONANTIALIASED_QUALITY, VARIABLE_PITCH |
# FF_SWISS, "Tahoma"). In its own 8-point face the death box's "You
# died!" was 43 px wide against the device's 57, a difference of face size
# that the comparison of its lines would see.
string(CONCAT handset_font
  "f4,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00,90,01,00,00,"
  "00,00,00,00,00,00,03,22,54,00,61,00,68,00,6f,00,6d,00,61,00,"
  "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
  "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
  "00,00,00,00,00,00,00,00,00,00,00,00")
file(APPEND ${PREFIX}/user.reg
  "\n[Control Panel\\\\Desktop\\\\WindowMetrics]\n"
  "\"MessageFont\"=hex:${handset_font}\n"
  "\"MenuFont\"=hex:${handset_font}\n")
file(WRITE ${STAMP} "")
