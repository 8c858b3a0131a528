#include "game.h"
#include "platform/app/runner.h"

int main(int argc, char** argv) {
  dw::GameHooks hooks;
  hooks.registerTypes = game::RegisterGameTypes;
  return dw::RunMain(argc, argv, hooks);
}
