/*
 * Hands the game's two entry points to the platform runner, whose result becomes the exit code.
 */
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/app/runner.h"

int main(int argc, char** argv) {
  dw::GameHooks hooks;
  hooks.registerTypes = game::RegisterGameTypes;
  hooks.createRuntimeMaps = game::CreateChapterMaps;
  dw::AddPlatformInstallers(hooks);
  return dw::RunMain(argc, argv, hooks);
}
