# Runs COMMAND (a ;-list) and passes when it exits with status 1 and its error output holds
# TEXT: for scenario runs that must fail, and fail for the right reason.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, not 1\n${errors}")
endif()
string(FIND "${errors}" "${TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the error output does not say \"${TEXT}\":\n${errors}")
endif()
