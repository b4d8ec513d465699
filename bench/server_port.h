#pragma once

// The port of a shmyakalki-server started with "--port 0": it prints its address once it
// listens. Reads the server's log for up to ten seconds; 0 when it never printed one.
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace shm::bench {

inline int WaitForServerPort(const std::string& log) {
  const std::string prefix = "ws://127.0.0.1:";
  for (int i = 0; i < 200; ++i) {
    usleep(50000);
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find(prefix);
      if (at == std::string::npos) continue;
      const int port = std::atoi(line.c_str() + at + prefix.size());
      if (port > 0 && port <= 65535) return port;
    }
  }
  return 0;
}

}  // namespace shm::bench
