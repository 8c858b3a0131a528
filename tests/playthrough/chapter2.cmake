# Chapter 2, the office tower, played by the scenario bot in the real game from a data folder
# where chapter 2 is unlocked (the stored chapter is 1). The game manager's debug key K raises the
# stored chapter: a one-object scene pressing it once prepares each run's fresh folder.
set(DW_CHAPTER2_DIR ${CMAKE_CURRENT_BINARY_DIR}/chapter2)
file(WRITE ${DW_CHAPTER2_DIR}/unlock.json
     "{\"objects\": [{\"name\": \"GameManager\", \"components\": [{\"type\": \"GameManager\"}]}]}\n")
file(WRITE ${DW_CHAPTER2_DIR}/unlock.txt "at 0.1 key press K\nafter 0 expect \"prefs set Level 1\" within 0.1\nat 0.3 quit\n")

# dw_chapter2_run(NAME SCRIPT DT): a run of SCRIPT at frame time DT in its own prepared folder.
function(dw_chapter2_run name script dt)
  set(data ${DW_CHAPTER2_DIR}/${name}-data)
  add_test(NAME ${name}_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
  set_tests_properties(${name}_clean PROPERTIES FIXTURES_SETUP ${name}_clean)
  add_test(NAME ${name}_unlock
    COMMAND dronewalk --headless --no-ads --content ${CMAKE_SOURCE_DIR}/content --data-dir ${data}
            --scene ${DW_CHAPTER2_DIR}/unlock.json --script ${DW_CHAPTER2_DIR}/unlock.txt)
  set_tests_properties(${name}_unlock PROPERTIES FIXTURES_REQUIRED ${name}_clean FIXTURES_SETUP ${name}_data)
  add_test(NAME ${name}
    COMMAND dronewalk --headless --no-ads --content ${CMAKE_SOURCE_DIR}/content --data-dir ${data}
            --dt ${dt} --script ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED ${name}_data)
endfunction()

dw_chapter2_run(chapter2_playthrough_dt60 chapter2.txt 0.0166667)
dw_chapter2_run(chapter2_playthrough_dt30 chapter2.txt 0.0333333)
# The second run is caught once on purpose in the offices, revives at the fan hall and still
# finishes.
dw_chapter2_run(chapter2_caught_dt60 chapter2_caught.txt 0.0166667)
dw_chapter2_run(chapter2_caught_dt30 chapter2_caught.txt 0.0333333)
