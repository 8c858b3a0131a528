# Which subsystems of the engine layer each subsystem may use. core, data
# and math are shared by all; ui draws through render; app wires everything together. Nothing
# in src/platform uses the game. Read by src/platform/CMakeLists.txt (links and include roots)
# and by check_platform_layers.cmake (the include scan).
set(DW_PLATFORM_SUBSYSTEMS core math data tween physics nav anim audio render ui input storage services app)

set(DW_USES_math "")
set(DW_USES_core math)
set(DW_USES_data core math)
foreach(name tween physics nav anim audio render input storage services)
  set(DW_USES_${name} core data math)
endforeach()
set(DW_USES_ui core data math render)
set(DW_USES_app ${DW_PLATFORM_SUBSYSTEMS})
list(REMOVE_ITEM DW_USES_app app)
