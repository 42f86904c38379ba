# Installing the programs for the desktop: each program, its desktop entry,
# its icon in the hicolor theme at the sizes menus and docks use, and its
# manual page; and the Debian package of all of it (scripts/package).
include(GNUInstallDirs)

set(PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(PACKAGING_BUILD ${PROJECT_BINARY_DIR}/packaging)
set(ORVALIS_ICON_SIZES 16 32 48)

# The icon group of the program's window class, as the resources number it.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/resource.h icon_line
  REGEX "^#define ICON_APP [0-9]+$")
string(REGEX REPLACE "^#define ICON_APP " "" ORVALIS_ICON_GROUP "${icon_line}")
if(NOT ORVALIS_ICON_GROUP MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no '#define ICON_APP <number>' in resources/resource.h")
endif()

add_custom_target(orvalis_desktop_files ALL)

# orvalis_install_program(<program> <its resource library>)
function(orvalis_install_program program resources)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PACKAGING_SOURCE}/${program}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  configure_file(${PACKAGING_SOURCE}/${program}.6.in
    ${PACKAGING_BUILD}/${program}.6 @ONLY)
  install(FILES ${PACKAGING_BUILD}/${program}.6
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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

orvalis_install_program(quarnel quarnel_resources)
orvalis_install_program(quarnel-fixedpace fixedpace_resources)

# The device and its desktop window are libraries of the programs' own, in
# a folder of their own; the programs find them there from wherever they
# are installed, and the device finds its window module beside itself.
set(ORVALIS_LIBRARY_DIR lib/orvalis)
install(TARGETS orvalis_device LIBRARY DESTINATION ${ORVALIS_LIBRARY_DIR})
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
set(CPACK_PACKAGE_CONTACT "Orvalis maintainers <orvalis@example.org>")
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
