# The game built for desktop Windows and run under Wine beside the device.
# A fixture builds the Windows programs and makes the Wine prefix once; the
# tests then run in turn, each on an X server of its own.
set(FIDELITY_DIR ${CMAKE_CURRENT_BINARY_DIR}/fidelity)
add_test(NAME fidelity.prepare
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBINARY=${FIDELITY_DIR}
          -DHOST_RES=${PROJECT_BINARY_DIR}/resources
          -P ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/prepare.cmake)
set_tests_properties(fidelity.prepare PROPERTIES
  FIXTURES_SETUP windows_programs RESOURCE_LOCK wine TIMEOUT 600)

file(GLOB fidelity_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/*.cpp)
add_executable(fidelity_tests ${fidelity_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/program/program_run.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/x_server.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/headless_run.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/trace_log.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/screen_probes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/snake_pilot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program/editions.cpp)
target_link_libraries(fidelity_tests PRIVATE orvalis_device orvalis_test_support
  GTest::gtest GTest::gtest_main orvalis_warnings)
target_compile_definitions(fidelity_tests PRIVATE
  ORVALIS_BINARY_DIR="${PROJECT_BINARY_DIR}"
  ORVALIS_FIDELITY_DIR="${FIDELITY_DIR}")
add_dependencies(fidelity_tests quarnel quarnel-fixedpace quarnel_resources
  fixedpace_resources)
gtest_discover_tests(fidelity_tests DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED windows_programs RESOURCE_LOCK wine
             TIMEOUT 300)
