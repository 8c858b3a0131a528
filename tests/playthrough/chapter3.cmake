# Chapter 3 played whole by the bot, from the chapter list with chapter 3 unlocked. Every run gets
# its own data folder, prepared by the game itself: the first press of play runs the tutorial,
# whose end starts chapter 1, where the K key raises the unlocked chapter twice.
#
# chapter3_playthrough_60 / _30: tests/playthrough/chapter3.txt at 60 and 30 frames per second.
# chapter3_caught_60: the same route, but in the arena the bot waits in front of the boss until
# the tongue catches it, revives at the tunnel checkpoint and still finishes, by the dock gate.
# chapter3_lift_30: the same route leaving by the service lift. Both scripts are the main one
# with the detour and the exit put in at its marked lines.

set(chapter3_prepare ${CMAKE_CURRENT_BINARY_DIR}/chapter3_prepare.txt)
file(WRITE ${chapter3_prepare} [=[
# Home, the tutorial's two skips, chapter 1 starts; K twice unlocks chapter 3.
at 0 waituntil "scene load 1 game" within 10
after 0.5 tap Canvas/Home/Main/Play
after 0.1 tap Canvas/Tutorials/Scene1/Skip
after 0.1 tap Canvas/Tutorials/Scene2/Skip
after 0 waituntil "scene create player" within 5
after 0.5 key press K
after 0.2 key press K
after 0 expect "prefs set Level 2" within 0.5
after 0.2 quit
]=])

set(chapter3_script ${CMAKE_CURRENT_SOURCE_DIR}/chapter3.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${chapter3_script})
file(READ ${chapter3_script} chapter3_text)
set(chapter3_marker "# (the second run is caught by the tongue here)\n")
string(FIND "${chapter3_text}" "${chapter3_marker}" chapter3_at)
if(chapter3_at EQUAL -1)
  message(FATAL_ERROR "${chapter3_script}: the line \"${chapter3_marker}\" is missing")
endif()
# About 10 s before the tongue: in front of the boss (18 m, where the tongue sweeps the floor), the
# tongue's lash, the lose screen 4 s later, the revive, and back into the arena: leaving the
# tunnel stops the boss music, entering the arena starts it again; then on to its next spit.
string(REPLACE "${chapter3_marker}" [=[
after 0 walkto Map3/Points/Route/TongueSpot within 0.5
after 0.5 waituntil "audio play ExplosionRocket" within 12
after 0 waituntil "LoseScreen" within 4.5
after 1 tap Canvas/Lose/Revive
after 0 waituntil "scene create player" within 3
after 0.1 set player SetCamControl.sensitivityCam 120
after 0.4 walkto Map3/Points/Route/ArenaGap within 0.5
after 0 expect "audio stop BGMBossMap2"
after 0 key down W
after 0 waituntil "audio play BGMBossMap2" within 2
after 0 key up W
after 0 walkto Map3/Points/Route/ArenaIn within 1
after 0 waituntil "scene create Spit" within 15
]=] chapter3_caught_text "${chapter3_text}")
# The other two ways out of the loading bay, each at the end of one of the other runs: the dock
# gate (the view over the water, the win 15 s later) and the service lift (its button, the cabin
# down from 2 s to 6 s, then the win).
function(chapter3_exit text exit out)
  string(FIND "${text}" "# (exit: the freight car)\n" from)
  string(FIND "${text}" "# (end of the exit)\n" to)
  if(from EQUAL -1 OR to EQUAL -1)
    message(FATAL_ERROR "${chapter3_script}: the exit block's marker lines are missing")
  endif()
  string(SUBSTRING "${text}" 0 ${from} head)
  string(SUBSTRING "${text}" ${to} -1 tail)
  set(${out} "${head}${exit}${tail}" PARENT_SCOPE)
endfunction()
chapter3_exit("${chapter3_caught_text}" [=[
# (exit: the dock gate)
after 0 walkto Map3/Points/Route/DockGateIn within 0.6
after 14.5 waituntil "prefs set Level_End 1" within 1
]=] chapter3_caught_text)
set(chapter3_caught ${CMAKE_CURRENT_BINARY_DIR}/chapter3_caught.txt)
file(WRITE ${chapter3_caught} "${chapter3_caught_text}")
chapter3_exit("${chapter3_text}" [=[
# (exit: the service lift)
after 0 walkto Map3/Points/Route/LiftIn within 0.5
after 0.2 lookat Map3/Items/LiftButton
after 0 use
after 0 expect "play OpenDoorNotKey" within 0.5
after 1.5 waituntil "audio play MoveEvelator" within 1
after 3.5 waituntil "prefs set Level_End 1" within 1
]=] chapter3_lift_text)
set(chapter3_lift ${CMAKE_CURRENT_BINARY_DIR}/chapter3_lift.txt)
file(WRITE ${chapter3_lift} "${chapter3_lift_text}")

# After a run, the stored chapter in prefs.sqlite is still chapter 3 (Level 2): the last chapter's
# win leaves it as it was.
find_program(SQLITE3 sqlite3)
set(chapter3_level_check ${CMAKE_CURRENT_BINARY_DIR}/chapter3_level_check.cmake)
file(WRITE ${chapter3_level_check} [=[
execute_process(COMMAND ${SQLITE3} ${DB} "SELECT value FROM prefs WHERE key = 'Level'"
                OUTPUT_VARIABLE level OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT level STREQUAL "2")
  message(FATAL_ERROR "${DB}: Level is \"${level}\" (status ${status}), expected 2")
endif()
]=])

foreach(run IN ITEMS playthrough_60 playthrough_30 caught_60 lift_30)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/chapter3-${run}-data)
  if(run MATCHES "_30$")
    set(dt 0.0333333)
  else()
    set(dt 0.0166667)
  endif()
  if(run MATCHES "^caught")
    set(script ${chapter3_caught})
  elseif(run MATCHES "^lift")
    set(script ${chapter3_lift})
  else()
    set(script ${chapter3_script})
  endif()
  add_test(NAME chapter3_${run}_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
  set_tests_properties(chapter3_${run}_clean PROPERTIES FIXTURES_SETUP chapter3_${run}_clean)
  add_test(NAME chapter3_${run}_prepare
    COMMAND dronewalk --headless --no-ads --seed 3 --data-dir ${data} --content ${CMAKE_SOURCE_DIR}/content
            --script ${chapter3_prepare})
  set_tests_properties(chapter3_${run}_prepare PROPERTIES TIMEOUT 60
    FIXTURES_REQUIRED chapter3_${run}_clean FIXTURES_SETUP chapter3_${run}_data)
  add_test(NAME chapter3_${run}
    COMMAND dronewalk --headless --no-ads --seed 3 --dt ${dt} --data-dir ${data}
            --content ${CMAKE_SOURCE_DIR}/content --script ${script})
  set_tests_properties(chapter3_${run} PROPERTIES TIMEOUT 180 FIXTURES_REQUIRED chapter3_${run}_data
    FIXTURES_SETUP chapter3_${run}_played)
  if(SQLITE3)
    add_test(NAME chapter3_${run}_level
      COMMAND ${CMAKE_COMMAND} -DSQLITE3=${SQLITE3} -DDB=${data}/prefs.sqlite -P ${chapter3_level_check})
    set_tests_properties(chapter3_${run}_level PROPERTIES FIXTURES_REQUIRED chapter3_${run}_played)
  endif()
endforeach()

# The map as the game starts it, against the level rules play depends on (mesh, patrols, safe
# places, reach of the route's items).
dw_add_test(chapter3_map_tests ${CMAKE_SOURCE_DIR}/tests/player/player_fixture.cpp chapter3_map_test.cpp)
target_include_directories(chapter3_map_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui ${CMAKE_SOURCE_DIR}/tests/player)
target_compile_definitions(chapter3_map_tests PRIVATE
  DW_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  DW_PLAYER_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/player/data")
