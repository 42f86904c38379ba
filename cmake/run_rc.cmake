# Runs llvm-rc; a failed run can leave a partial .res behind, so it goes.
# llvm-rc reads "/x" as an option as well as "-x", so an absolute script
# path such as /check/... would be taken for its /C option: "--" ends the
# options before the script.
execute_process(
  COMMAND ${RC} /L 0x409 ${INCLUDES} /FO ${OUT} -- ${SCRIPT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "llvm-rc failed on ${SCRIPT}")
endif()
