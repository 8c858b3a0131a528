// The game as the crash test sees it: opens the store in the folder given as the argument,
// then counts frames, writing "Counter" (integer) and "CounterF" (float) every frame, and after
// each frame prints the value the writer thread just committed. It runs until it is killed.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/preference_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prefs_writer DATA_FOLDER\n");
    return 2;
  }
  dw::Engine engine;
  dw::PreferenceStore& store = dw::InstallPreferenceStore(engine, argv[1]);
  int counter = store.GetInt("Counter");
  for (long long frame = 0; frame < 10'000'000; ++frame) {
    ++counter;
    store.SetInt("Counter", counter);
    store.SetFloat("CounterF", static_cast<float>(counter));
    engine.Frame(1.0f / 60.0f);
    store.WaitForWriter();                   // the value printed is the one the writer thread committed
    if (store.hasPendingWrites()) continue;  // not committed (the file was busy): say nothing
    std::string line = std::to_string(counter) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
  }
  return 0;
}
