# The game's two editions over the device, and their programs. Which
# sources each takes is editions.cmake's.
include(${CMAKE_CURRENT_SOURCE_DIR}/editions.cmake)

add_library(orvalis_game_menu STATIC ${ORVALIS_MENU_EDITION_SOURCES})
# Public: the layout of Game and Canvas depends on it, so every user of the
# headers must see the same value.
target_compile_definitions(orvalis_game_menu PUBLIC ORVALIS_MENU_EDITION=1)
target_include_directories(orvalis_game_menu PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvalis_game_menu PUBLIC orvalis_device PRIVATE orvalis_warnings)

add_executable(quarnel $<TARGET_OBJECTS:orvalis_device_main>)
target_link_libraries(quarnel PRIVATE orvalis_game_menu orvalis_device_main quarnel_resources)

add_library(orvalis_game_fixedpace STATIC ${ORVALIS_FIXEDPACE_EDITION_SOURCES})
target_compile_definitions(orvalis_game_fixedpace PUBLIC ORVALIS_MENU_EDITION=0)
target_include_directories(orvalis_game_fixedpace PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvalis_game_fixedpace PUBLIC orvalis_device PRIVATE orvalis_warnings)

add_executable(quarnel-fixedpace $<TARGET_OBJECTS:orvalis_device_main>)
target_link_libraries(quarnel-fixedpace PRIVATE orvalis_game_fixedpace orvalis_device_main fixedpace_resources)
