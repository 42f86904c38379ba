# Installing the programs for the desktop: each program, its desktop entry,
# its AppStream metadata, its icon in the hicolor theme at the sizes menus
# and docks use, and its manual page; the package's changelog and its
# copyright file; and the Debian package of all of it (scripts/package).
include(GNUInstallDirs)

set(PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(PACKAGING_BUILD ${PROJECT_BINARY_DIR}/packaging)
set(ORVALIS_ICON_SIZES 16 32 48)
# Games have a folder of their own on Debian (/usr/games, /usr/local/games),
# on a user's PATH there.
set(ORVALIS_GAMES_DIR games)

# The icon group of the program's window class, as the resources number it.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/resource.h icon_line
  REGEX "^#define ICON_APP [0-9]+$")
string(REGEX REPLACE "^#define ICON_APP " "" ORVALIS_ICON_GROUP "${icon_line}")
if(NOT ORVALIS_ICON_GROUP MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no '#define ICON_APP <number>' in resources/resource.h")
endif()

add_custom_target(orvalis_desktop_files ALL)

# The manual pages' option list, printed from the options table.
set(ORVALIS_MANUAL_OPTIONS ${PACKAGING_BUILD}/options.roff)
add_custom_command(
  OUTPUT ${ORVALIS_MANUAL_OPTIONS}
  COMMAND orvalis_manual_options > ${ORVALIS_MANUAL_OPTIONS}
  DEPENDS orvalis_manual_options
  COMMENT "Listing the options for the manual pages"
  VERBATIM)

# orvalis_gzip(<file> <destination>): installs <file>.gz, made as Debian
# wants its manual pages and changelogs: the best compression, and no name
# or time stamp inside, so that two builds make the same bytes.
function(orvalis_gzip file destination)
  get_filename_component(name ${file} NAME)
  set(copy ${PACKAGING_BUILD}/compressed/${name})
  set(gz ${copy}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
    COMMAND gzip -9 -n -f ${copy}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(orvalis_gzip_${id} DEPENDS ${gz})
  add_dependencies(orvalis_desktop_files orvalis_gzip_${id})
  install(FILES ${gz} DESTINATION ${destination})
endfunction()

# orvalis_install_program(<program> <its AppStream identifier>
#                         <its resource library>)
function(orvalis_install_program program appstream_id resources)
  install(TARGETS ${program} RUNTIME DESTINATION ${ORVALIS_GAMES_DIR})
  install(FILES ${PACKAGING_SOURCE}/${program}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What a software centre shows of it, named by its AppStream identifier.
  install(FILES ${PACKAGING_SOURCE}/${appstream_id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  add_custom_command(
    OUTPUT ${PACKAGING_BUILD}/${program}.6
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PACKAGING_SOURCE}/${program}.6.in
      -DOPTIONS=${ORVALIS_MANUAL_OPTIONS} -DVERSION=${PROJECT_VERSION}
      -DOUTPUT=${PACKAGING_BUILD}/${program}.6
      -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${PACKAGING_SOURCE}/${program}.6.in ${ORVALIS_MANUAL_OPTIONS}
      ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Making the manual page of ${program}"
    VERBATIM)
  orvalis_gzip(${PACKAGING_BUILD}/${program}.6 ${CMAKE_INSTALL_MANDIR}/man6)

  # The icons are drawn from the compiled resources, so the theme shows
  # what the handset shows.
  get_target_property(res ${resources} ORVALIS_RES_FILE)
  set(args "")
  set(pngs "")
  foreach(size ${ORVALIS_ICON_SIZES})
    set(png ${PACKAGING_BUILD}/icons/${size}x${size}/${program}.png)
    file(MAKE_DIRECTORY ${PACKAGING_BUILD}/icons/${size}x${size})
    list(APPEND args ${size}:${png})
    list(APPEND pngs ${png})
    install(FILES ${png}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${pngs}
    COMMAND orvalis_desktop_icon ${res} ${ORVALIS_ICON_GROUP} ${args}
    DEPENDS orvalis_desktop_icon ${res}
    COMMENT "Drawing the desktop icons of ${program}"
    VERBATIM)
  add_custom_target(${program}_desktop_icons DEPENDS ${pngs})
  # The .res is made in another directory: its library's target makes it.
  add_dependencies(${program}_desktop_icons ${resources})
  add_dependencies(orvalis_desktop_files ${program}_desktop_icons)
endfunction()

orvalis_install_program(quarnel invalid.orvalis.quarnel quarnel_resources)
orvalis_install_program(quarnel-fixedpace
  invalid.orvalis.quarnel_fixedpace fixedpace_resources)

# The package's own changelog, in Debian's format: the one history of
# both programs.
orvalis_gzip(${PACKAGING_SOURCE}/changelog ${CMAKE_INSTALL_DOCDIR})
# Who holds the copyright and under what terms, in Debian's machine-readable
# format; uncompressed, as Debian keeps it.
install(FILES ${PACKAGING_SOURCE}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The device and its desktop window are libraries of the programs' own, in
# a folder of their own; the programs find them there from wherever they
# are installed, and the device finds its window module beside itself.
# Under /usr on Debian it is in the architecture's library folder
# (lib/x86_64-linux-gnu/orvalis), where Debian keeps private libraries;
# there CPack also leaves out the ldconfig calls it adds for anything in
# lib/*, which a folder the dynamic linker never searches does not need.
set(ORVALIS_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/orvalis)
install(TARGETS orvalis_device orvalis_fonts
  LIBRARY DESTINATION ${ORVALIS_LIBRARY_DIR})
if(TARGET orvalis_sdl)
  install(TARGETS orvalis_sdl LIBRARY DESTINATION ${ORVALIS_LIBRARY_DIR})
endif()
set_target_properties(quarnel quarnel-fixedpace PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${ORVALIS_LIBRARY_DIR}")

# ---- The Debian package ---------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvalis")
# Whoever builds the package for a distribution puts their own name and
# address here; the project's own default is an address under the
# reserved "invalid" name, since the project has no mail of its own yet and
# a made-up address in a real domain would reach a stranger.
set(ORVALIS_PACKAGE_MAINTAINER
  "Orvalis developers <developers@orvalis.invalid>"
  CACHE STRING "The Maintainer of the Debian package: Name <address>")
set(CPACK_PACKAGE_CONTACT "${ORVALIS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake game for a handset, on the desktop")
set(CPACK_PACKAGE_DESCRIPTION
  "Orvalis is a snake game written for a handset and played here in a
window that looks and feels like the handset's screen. It holds two
programs: quarnel, with a difficulty menu, and quarnel-fixedpace, always
at 14 moves a second.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Debian ships its programs without their symbol tables.
set(CPACK_STRIP_FILES ON)
# The libraries come from dpkg-shlibdeps; the font the device draws its
# text with is found through fontconfig, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CPACK_PACKAGING_INSTALL_PREFIX}/${ORVALIS_LIBRARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
