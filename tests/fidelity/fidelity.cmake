# The game built for desktop Windows and run under Wine beside the device.
# The build makes the Windows programs (a cross build of this source tree
# with the host build's resources) and the Wine prefix; each test then runs
# on an X server and a copy of the prefix of its own, so they run side by
# side. Without mingw-w64 or Wine, or with ORVALIS_WINDOWS_PROGRAMS off,
# nothing is made and the tests say why they skip.
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE)
  find_program(WINE NAMES wine64 wine)
endif()
find_program(WINEBOOT wineboot)
find_program(WINESERVER wineserver PATHS /usr/lib/wine)
option(ORVALIS_WINDOWS_PROGRAMS
  "Build the Windows programs and the Wine prefix for the comparison" ON)
# Kept out of the tree and its build folders, in the builder's cache, so
# that a fresh build or a fresh clone does not make the prefix again.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache_home $ENV{XDG_CACHE_HOME})
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(cache_home $ENV{HOME}/.cache)
else()
  set(cache_home ${PROJECT_SOURCE_DIR}/build/cache)
endif()
set(ORVALIS_CACHE_DIR ${cache_home}/orvalis-build CACHE PATH
  "Where the builds keep what outlives them (the Wine prefix)")

set(FIDELITY_DIR ${CMAKE_CURRENT_BINARY_DIR}/fidelity)
set(windows_programs "")
set(wine_prefix "")
if(ORVALIS_WINDOWS_PROGRAMS AND MINGW_CXX AND WINE AND WINEBOOT AND WINESERVER)
  include(ExternalProject)
  set(windows_build ${FIDELITY_DIR}/windows)
  ExternalProject_Add(orvalis_windows_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${windows_build}
    CMAKE_ARGS --toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DORVALIS_HOST_RESOURCES=${PROJECT_BINARY_DIR}/resources
               -DCMAKE_UNITY_BUILD=${CMAKE_UNITY_BUILD}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${windows_build}/quarnel.exe
                     ${windows_build}/quarnel-fixedpace.exe)
  add_dependencies(orvalis_windows_programs quarnel_resources
    fixedpace_resources)
  set(windows_programs ${windows_build})

  execute_process(COMMAND ${WINE} --version OUTPUT_VARIABLE wine_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  # One prefix a Wine version and a version of the script that makes it:
  # builds of other checkouts share it, and one whose script differs
  # makes its own.
  file(MD5 ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/wine_prefix.cmake script_md5)
  string(SUBSTRING ${script_md5} 0 12 script_md5)
  string(MAKE_C_IDENTIFIER "${wine_version}_${script_md5}" wine_key)
  set(wine_prefix ${ORVALIS_CACHE_DIR}/wine/${wine_key}/prefix)
  set(wine_stamp ${ORVALIS_CACHE_DIR}/wine/${wine_key}/ready)
  add_custom_command(
    OUTPUT ${wine_stamp}
    COMMAND ${CMAKE_COMMAND} -DWINEBOOT=${WINEBOOT} -DWINESERVER=${WINESERVER}
            -DPREFIX=${wine_prefix} -DSTAMP=${wine_stamp}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/wine_prefix.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/wine_prefix.cmake
    COMMENT "Making the Wine prefix of ${wine_version} (once)"
    VERBATIM)
  add_custom_target(orvalis_wine_prefix ALL DEPENDS ${wine_stamp})
endif()

file(GLOB fidelity_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/*.cpp)
list(FILTER fidelity_sources EXCLUDE REGEX "comparison_test[.]cpp$")
add_executable(fidelity_tests ${fidelity_sources})
target_link_libraries(fidelity_tests PRIVATE orvalis_program_support
  orvalis_device orvalis_test_support orvalis_test_main orvalis_warnings)
target_compile_definitions(fidelity_tests PRIVATE
  ORVALIS_BINARY_DIR="${PROJECT_BINARY_DIR}"
  ORVALIS_WINDOWS_PROGRAMS_DIR="${windows_programs}"
  ORVALIS_WINE_PREFIX="${wine_prefix}")
add_dependencies(fidelity_tests quarnel quarnel-fixedpace quarnel_resources
  fixedpace_resources)
if(windows_programs)
  add_dependencies(fidelity_tests orvalis_windows_programs orvalis_wine_prefix)
endif()
gtest_discover_tests(fidelity_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS wine TIMEOUT 300 COST 8)

# The comparison's own rules, on pictures drawn by the test: no Wine needed.
add_executable(fidelity_comparison_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/comparison.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fidelity/comparison_test.cpp)
target_link_libraries(fidelity_comparison_tests PRIVATE orvalis_program_support
  orvalis_test_support orvalis_test_main orvalis_warnings)
orvalis_register_gtests(fidelity_comparison_tests "")
