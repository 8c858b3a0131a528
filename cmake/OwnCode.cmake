# Warning and sanitizer flags for Dronewalk's own targets (never applied to third-party code).
add_library(dw_warnings INTERFACE)
target_compile_options(dw_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Woverloaded-virtual)
if(DW_WERROR)
  target_compile_options(dw_warnings INTERFACE -Werror)
endif()
if(DW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# dw_add_test(name SOURCES...) builds one test program and registers its cases with CTest.
function(dw_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dw_test_support GTest::gmock GTest::gtest_main dw_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# dw_add_bench(name SOURCES...) builds one benchmark program, always optimised.
function(dw_add_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dronewalk_game dronewalk_platform benchmark::benchmark dw_warnings)
  target_compile_options(${name} PRIVATE -O2)
endfunction()

# dw_add_window_test(name SOURCES...) builds a test program that opens a real window and runs it
# under xvfb-run when it is installed, else on SDL's off-screen driver (EGL, no X server).
function(dw_add_window_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dw_test_support GTest::gmock GTest::gtest_main dw_warnings dw_stb)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    # -noreset: by default the virtual server resets when its last client leaves, and a test that
    # opens the next window during that reset finds no display.
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" $<TARGET_FILE:${name}>)
    # Two xvfb-run started at the same moment can pick the same display number, and one of
    # them then finds no display: window tests take turns.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  if(DW_SANITIZE)
    # The display and GL driver libraries keep memory until exit that LeakSanitizer cannot trace
    # through them; address and undefined-behaviour checks stay on.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()
