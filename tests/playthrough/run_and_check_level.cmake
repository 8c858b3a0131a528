# Runs COMMAND (a ;-list), a chapter playthrough, and passes when it exits with status 0 and the
# preference file it wrote, DATA/prefs.sqlite, holds the unlocked chapter "Level" = LEVEL.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}, not 0\n${errors}")
endif()
find_program(SQLITE3 sqlite3)
if(NOT SQLITE3)
  message(FATAL_ERROR "sqlite3 is missing (tools/setup installs it)")
endif()
execute_process(COMMAND ${SQLITE3} ${DATA}/prefs.sqlite "select value from prefs where key = 'Level'"
                RESULT_VARIABLE query OUTPUT_VARIABLE row ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT query EQUAL 0)
  message(FATAL_ERROR "cannot read ${DATA}/prefs.sqlite: ${why}")
endif()
set(value "${row}")
if(NOT value STREQUAL "${LEVEL}")
  message(FATAL_ERROR "prefs.sqlite has Level \"${value}\", not ${LEVEL}")
endif()
