# Chapter 2, the office tower, played by the scenario bot in the real game, each run in a fresh
# data folder (the script unlocks chapter 2 at the home screen before it opens the chapter list).
# A run passes when its scenario does and prefs.sqlite then holds chapter 3 unlocked (Level 2).
function(dw_chapter2_run name script dt)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/chapter2/${name}-data)
  add_test(NAME ${name}_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
  set_tests_properties(${name}_data PROPERTIES FIXTURES_SETUP ${name}_data)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DDATA=${data} -DLEVEL=2
            "-DCOMMAND=$<TARGET_FILE:dronewalk>;--headless;--no-ads;--content;${CMAKE_SOURCE_DIR}/content;--data-dir;${data};--dt;${dt};--script;${CMAKE_CURRENT_SOURCE_DIR}/${script}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/run_and_check_level.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED ${name}_data)
endfunction()

dw_chapter2_run(chapter2_playthrough_dt60 chapter2.txt 0.0166667)
dw_chapter2_run(chapter2_playthrough_dt30 chapter2.txt 0.0333333)
# The second run is caught once on purpose in the offices, revives at the fan hall and still
# finishes.
dw_chapter2_run(chapter2_caught_dt60 chapter2_caught.txt 0.0166667)
dw_chapter2_run(chapter2_caught_dt30 chapter2_caught.txt 0.0333333)

# The map as the game starts it, against the level rules play depends on (mesh, patrols, safe
# places, reach of the route's items).
dw_add_test(chapter2_map_tests ${CMAKE_SOURCE_DIR}/tests/player/player_fixture.cpp chapter2_map_test.cpp)
target_include_directories(chapter2_map_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui ${CMAKE_SOURCE_DIR}/tests/player)
target_compile_definitions(chapter2_map_tests PRIVATE
  DW_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  DW_PLAYER_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/player/data")
