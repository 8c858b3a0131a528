# Every third-party library comes from the system (tools/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(cereal CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# Bullet's own CONFIG file uses relative paths; the CMake module finds the single-precision build.
find_package(Bullet MODULE REQUIRED)
add_library(dw_bullet INTERFACE)
target_include_directories(dw_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(dw_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(dw_recast INTERFACE)
target_include_directories(dw_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(dw_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

# stb: the Debian library already holds the implementations.
find_path(STB_INCLUDE_DIR stb/stb_image_write.h PATHS /usr/include REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(dw_stb INTERFACE)
target_include_directories(dw_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR}/stb)
target_link_libraries(dw_stb INTERFACE ${STB_LIBRARY})

if(DW_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(DW_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
