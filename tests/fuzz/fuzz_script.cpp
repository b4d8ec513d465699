// A script of any bytes played by the headless runner, the engine behind it: any sequence of
// commands with any numbers. Beyond "no crash, no undefined behaviour": the exit status is 0
// or 2, the runner prints no carriage return of its own (texts escape it), and a run stopped
// by a bad line names it on the error stream.
//
// The input is played nearly as it stands. Only what reaches outside the process is held in:
// the paths of `load` and `save` become names in a folder of the target's own, and the race
// window is held to at most 999999 twips a side (a board of about 3,300 columns), so that one
// input never draws for seconds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "script_runner.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Output that is checked as it comes and then forgotten.
class CheckedSink final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) Check(c != '\r');
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Check(s[i] != '\r');
    return n;
  }
};

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("fuzz_script." + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// The script with its paths moved into the folder and its window held in.
std::string HeldIn(std::string_view input, bool& saves) {
  std::string out;
  out.reserve(input.size() + 64);
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    std::string held(line);
    for (const std::string_view cmd : {std::string_view("load "), std::string_view("save ")}) {
      if (line.substr(0, cmd.size()) != cmd) continue;
      // The name keeps its last bytes (its extension, in any case) but no folder.
      std::string name(line.substr(cmd.size()));
      for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
      if (name.size() > 16) name = name.substr(name.size() - 16);
      if (name == "." || name == "..") name = "_";
      held = std::string(cmd) + (Folder() / name).string();
      saves = saves || cmd == "save ";
    }
    if (line.substr(0, 7) == "window ") {
      bool small = true;
      std::size_t digits = 0;
      for (const char c : line.substr(7)) {
        digits = c == ' ' ? 0 : digits + 1;
        small = small && digits <= 6;
      }
      if (!small) held = "window 19200 14400";
    }
    out += held;
    if (end == input.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Files saved by the input before are gone, so that every input plays alike.
  static bool saved = false;
  if (saved) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
      std::filesystem::remove_all(entry.path(), ignored);
    saved = false;
  }
  const std::string script =
      HeldIn(std::string_view(reinterpret_cast<const char*>(data), size), saved);

  std::istringstream in(script);
  CheckedSink sink;
  std::ostream out(&sink);
  std::ostringstream err;
  const int status = shm::RunScript(in, out, err);
  Check(status == 0 || status == 2);
  Check((status == 2) == (err.str().rfind("shmyakalki-script: line ", 0) == 0));
  return 0;
}
