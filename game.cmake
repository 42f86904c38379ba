# The game, built as two editions from the same sources, and its programs.
#
# The menu edition is core/, draw/ and shell/. The fixed-pace edition leaves
# out the difficulty menu, the colour-keyed blit and the menu edition's loop
# and steering, and takes its own from fixedpace/.
set(ORVALIS_MENU_ONLY_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/core/difficulty_menu.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/core/game.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/core/snake_steer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/draw/colour_keyed_blit.cpp)

file(GLOB ORVALIS_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/draw/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.cpp)
set(ORVALIS_SHARED_SOURCES ${ORVALIS_GAME_SOURCES})
list(REMOVE_ITEM ORVALIS_SHARED_SOURCES ${ORVALIS_MENU_ONLY_SOURCES})
file(GLOB ORVALIS_FIXEDPACE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/fixedpace/*.cpp)

add_library(orvalis_game_menu STATIC ${ORVALIS_GAME_SOURCES})
# Public: the layout of Game and Canvas depends on it, so every user of the
# headers must see the same value.
target_compile_definitions(orvalis_game_menu PUBLIC ORVALIS_MENU_EDITION=1)
target_include_directories(orvalis_game_menu PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvalis_game_menu PUBLIC orvalis_device PRIVATE orvalis_warnings)

add_executable(quarnel $<TARGET_OBJECTS:orvalis_device_main>)
target_link_libraries(quarnel PRIVATE orvalis_game_menu orvalis_device_main quarnel_resources)

add_library(orvalis_game_fixedpace STATIC ${ORVALIS_SHARED_SOURCES} ${ORVALIS_FIXEDPACE_SOURCES})
target_compile_definitions(orvalis_game_fixedpace PUBLIC ORVALIS_MENU_EDITION=0)
target_include_directories(orvalis_game_fixedpace PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvalis_game_fixedpace PUBLIC orvalis_device PRIVATE orvalis_warnings)

add_executable(quarnel-fixedpace $<TARGET_OBJECTS:orvalis_device_main>)
target_link_libraries(quarnel-fixedpace PRIVATE orvalis_game_fixedpace orvalis_device_main fixedpace_resources)
