// shmyakalki-script: the race without windows, played from a script.
#include <fstream>
#include <iostream>

#include "script_runner.h"

int main(int argc, char** argv) {
  // The runner writes through the C++ streams alone: without syncing them with C stdio every
  // line goes to the stream's own buffer instead of a call into stdio.
  std::ios::sync_with_stdio(false);
  if (argc > 2) {
    std::cerr << "usage: shmyakalki-script [FILE]\n";
    return 2;
  }
  if (argc == 2) {
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
      std::cerr << "shmyakalki-script: cannot open " << argv[1] << '\n';
      return 2;
    }
    return shm::RunScript(file, std::cout, std::cerr);
  }
  return shm::RunScript(std::cin, std::cout, std::cerr);
}
