#pragma once

#include <functional>

namespace shm {

// What a program built around the game (the start-up probes of bench/) adds to its start.
struct StartHooks {
  std::function<void()> applicationMade;        // right after the QApplication exists
  std::function<void(bool controls)> splashMade;  // the splash, before it shows: its controls,
                                                  // or its picture drawn ahead of time
};

// The game from its command line to its end: builds the real objects, wires them and runs the
// event loop. Returns the exit code.
int GameMain(int argc, char* argv[], const StartHooks& hooks = {});

}  // namespace shm
