# Runs COMMAND (a ;-list) and passes when it exits with status 0 and its printed trace holds
# every text of TEXTS (a ;-list): for scenario runs whose own trace lines tell what they did.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, not 0\n${errors}\n${output}")
endif()
foreach(text IN LISTS TEXTS)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace does not say \"${text}\":\n${output}")
  endif()
endforeach()
