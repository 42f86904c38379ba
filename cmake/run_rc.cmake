# Runs llvm-rc; a failed run can leave a partial .res behind, so it goes.
execute_process(
  COMMAND ${RC} /L 0x409 ${INCLUDES} /FO ${OUT} ${SCRIPT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "llvm-rc failed on ${SCRIPT}")
endif()
