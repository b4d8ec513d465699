#pragma once

#include <istream>
#include <ostream>

namespace shm {

// Plays a script of the headless runner: reads commands from `in`, writes one line per
// window operation to `out` and a message about a bad line to `err`. Returns the exit status:
// 0, or 2 for a malformed or unknown line.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace shm
