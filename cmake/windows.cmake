# The two programs for desktop Windows: the game's sources built against the
# platform's own headers and libraries, the handset shell from
# platform/handset_shell_win32/, and the resources compiled from the same scripts.
#
# The resources are the very .res files that the device embeds, made by a
# build of this project for the host (the artwork tool runs there) and
# converted to COFF objects by windres. ORVALIS_HOST_RESOURCES names a
# folder that holds them already (a host build's resources/); otherwise a
# host build is made under host/.
find_program(ORVALIS_WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)

set(ORVALIS_HOST_RESOURCES "" CACHE PATH
  "Folder with quarnel_resources.res and fixedpace_resources.res")
if(ORVALIS_HOST_RESOURCES)
  set(host_res ${ORVALIS_HOST_RESOURCES})
  add_custom_target(orvalis_host_resources)
else()
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host)
  set(host_res ${host_dir}/resources)
  ExternalProject_Add(orvalis_host_resources
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF
               -DORVALIS_BENCHMARKS=OFF -DORVALIS_SDL=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir}
                  --target quarnel_resources fixedpace_resources
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${host_res}/quarnel_resources.res
                     ${host_res}/fixedpace_resources.res)
endif()

function(orvalis_windows_resources name)
  set(res ${host_res}/${name}.res)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${name}.o)
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${ORVALIS_WINDRES} -J res -O coff -i ${res} -o ${obj}
    DEPENDS ${res} orvalis_host_resources
    COMMENT "Converting ${name}.res for Windows"
    VERBATIM)
  set_source_files_properties(${obj} PROPERTIES EXTERNAL_OBJECT TRUE
                                                GENERATED TRUE)
  set(${name}_object ${obj} PARENT_SCOPE)
endfunction()
orvalis_windows_resources(quarnel_resources)
orvalis_windows_resources(fixedpace_resources)

add_subdirectory(platform/handset_shell_win32)

include(${PROJECT_SOURCE_DIR}/editions.cmake)

# Static, so that the programs need no mingw library beside them.
set(windows_link -municode -mwindows -static)

add_executable(quarnel $<TARGET_OBJECTS:orvalis_desktop_entry>
  ${ORVALIS_MENU_EDITION_SOURCES} ${quarnel_resources_object})
target_compile_definitions(quarnel PRIVATE ORVALIS_MENU_EDITION=1)
add_executable(quarnel-fixedpace $<TARGET_OBJECTS:orvalis_desktop_entry>
  ${ORVALIS_FIXEDPACE_EDITION_SOURCES} ${fixedpace_resources_object})
target_compile_definitions(quarnel-fixedpace PRIVATE ORVALIS_MENU_EDITION=0)
foreach(program quarnel quarnel-fixedpace)
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE orvalis_desktop_shell
    orvalis_warnings)
  target_link_options(${program} PRIVATE ${windows_link})
endforeach()
