# Which of the game's sources make each program, for every build (the
# device's in game.cmake, the Windows programs' in cmake/windows.cmake).
#
# quarnel is core/, draw/ and shell/. quarnel-fixedpace leaves out the
# difficulty menu, the colour-keyed blit and the menu edition's loop and
# steering, and takes its own from fixedpace/. Each program is built with
# ORVALIS_MENU_EDITION set to its edition's value.
set(ORVALIS_MENU_ONLY_SOURCES
  ${PROJECT_SOURCE_DIR}/core/difficulty_menu.cpp
  ${PROJECT_SOURCE_DIR}/core/game.cpp
  ${PROJECT_SOURCE_DIR}/core/snake_steer.cpp
  ${PROJECT_SOURCE_DIR}/draw/colour_keyed_blit.cpp)

file(GLOB ORVALIS_MENU_EDITION_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/core/*.cpp
  ${PROJECT_SOURCE_DIR}/draw/*.cpp
  ${PROJECT_SOURCE_DIR}/shell/*.cpp)

set(ORVALIS_FIXEDPACE_EDITION_SOURCES ${ORVALIS_MENU_EDITION_SOURCES})
list(REMOVE_ITEM ORVALIS_FIXEDPACE_EDITION_SOURCES ${ORVALIS_MENU_ONLY_SOURCES})
file(GLOB fixedpace_own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fixedpace/*.cpp)
list(APPEND ORVALIS_FIXEDPACE_EDITION_SOURCES ${fixedpace_own})
