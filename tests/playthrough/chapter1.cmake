# Chapter 1's playthrough on the game binary, headless, at 60 and 30 frames per second, each
# from a fresh data folder and from the loading screen: the straight run, and a run that walks
# into the Quillop once, is revived at the checkpoint and carries on. Each passes when its
# scenario does and the preference file holds chapter 2 unlocked (Level 1).
foreach(run chapter1 chapter1_caught)
  foreach(fps 60 30)
    set(name playthrough_${run}_${fps}fps)
    set(data ${CMAKE_CURRENT_BINARY_DIR}/${run}-${fps}-data)
    add_test(NAME ${name}_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
    set_tests_properties(${name}_data PROPERTIES FIXTURES_SETUP ${name}_fresh)
    if(fps EQUAL 60)
      set(dt 0.0166667)
    else()
      set(dt 0.0333333)
    endif()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -DDATA=${data} -DLEVEL=1
              "-DCOMMAND=$<TARGET_FILE:dronewalk>;--headless;--no-ads;--content;${CMAKE_SOURCE_DIR}/content;--data-dir;${data};--dt;${dt};--script;${CMAKE_CURRENT_SOURCE_DIR}/${run}.txt"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/run_and_check_level.cmake)
    set_tests_properties(${name} PROPERTIES TIMEOUT 240 FIXTURES_REQUIRED ${name}_fresh)
  endforeach()
endforeach()

# The optional paths (the toy vault by the video toy grant, the speed charm, the video door DA),
# at 60 frames per second, with the local ad network filling and one-second videos.
set(data ${CMAKE_CURRENT_BINARY_DIR}/chapter1_optional-60-data)
add_test(NAME playthrough_chapter1_optional_60fps_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
set_tests_properties(playthrough_chapter1_optional_60fps_data PROPERTIES FIXTURES_SETUP chapter1_optional_fresh)
add_test(NAME playthrough_chapter1_optional_60fps
  COMMAND ${CMAKE_COMMAND} -DDATA=${data} -DLEVEL=1
          "-DCOMMAND=$<TARGET_FILE:dronewalk>;--headless;--ads;fill,video=1;--content;${CMAKE_SOURCE_DIR}/content;--data-dir;${data};--dt;0.0166667;--script;${CMAKE_CURRENT_SOURCE_DIR}/chapter1_optional.txt"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/run_and_check_level.cmake)
set_tests_properties(playthrough_chapter1_optional_60fps PROPERTIES TIMEOUT 240 FIXTURES_REQUIRED chapter1_optional_fresh)

# The map as the game starts it, against the level rules play depends on (mesh, patrols, safe
# places, reach of the route's items).
dw_add_test(chapter1_map_tests ${CMAKE_SOURCE_DIR}/tests/player/player_fixture.cpp chapter1_map_test.cpp)
target_include_directories(chapter1_map_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui ${CMAKE_SOURCE_DIR}/tests/player)
target_compile_definitions(chapter1_map_tests PRIVATE
  DW_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  DW_PLAYER_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/player/data")
