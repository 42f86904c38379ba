# Resource scripts are compiled by llvm-rc into .res images, which are
# embedded into the programs as byte arrays that the device reads directly.

find_program(ORVALIS_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)

# orvalis_add_resources(<target> <script.rc> [DEPENDS files...] [INCLUDE dirs...])
# Makes <target>.res beside the build files and a static library <target>
# whose data is the symbol orvalis_program_resources (and its _size).
function(orvalis_add_resources target script)
  cmake_parse_arguments(ARG "" "" "DEPENDS;INCLUDE" ${ARGN})
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
  set(includes /I ${script_dir} /I ${PROJECT_SOURCE_DIR} /I ${CMAKE_CURRENT_BINARY_DIR})
  foreach(dir ${ARG_INCLUDE})
    list(APPEND includes /I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${CMAKE_COMMAND} -DRC=${ORVALIS_LLVM_RC} -DSCRIPT=${script} -DOUT=${res}
            "-DINCLUDES=${includes}" -P ${PROJECT_SOURCE_DIR}/cmake/run_rc.cmake
    DEPENDS ${script} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/run_rc.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Compiling resources ${target}.res"
    VERBATIM)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${res} -DOUT=${cpp} -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${res} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding ${target}.res"
    VERBATIM)
  add_library(${target} STATIC ${cpp})
  set_target_properties(${target} PROPERTIES ORVALIS_RES_FILE ${res})
endfunction()
