/*
 * Reads a script line by line and plays it against a Race whose window is a ScriptWindow, so every
 * window operation appears as an output line. Interpreter owns the race state, the window, the
 * race, the settings for the next start and the computer players. Setup lines change settings,
 * start and load begin a race, and key, tick, clear, close, undo and redo act only while the
 * window is shown. Answers and random draws must be queued before the dialog or draw that takes
 * them. net lines go to a NetScript made on first use, and the first bad line ends the run with
 * status 2.
 */
#include "script_runner.h"

#include <charconv>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/race.h"
#include "players/computer_players.h"
#include "race_files.h"
#include "script_window.h"
#include "net_script.h"
#include <memory>
#include <stdexcept>

namespace shm {

namespace {

// This is the only error RunScript catches; NetScript's std::invalid_argument is rewrapped into
// it.
struct BadLine {
  std::string what;
};

// Splits at every single blank, so two blanks in a row yield an empty word, which Number then
// rejects. The result always holds at least one word, so w[0] exists.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    words.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

long long Number(std::string_view word, long long lo, long long hi, const char* what) {
  long long value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
    throw BadLine{std::string(what) + " must be a whole number from " + std::to_string(lo) +
                  " to " + std::to_string(hi) + ", not \"" + std::string(word) + "\""};
  return value;
}

// What a name box keeps of a typed text: its first 20 characters (counted as the box counts
// them, a character beyond the Basic Multilingual Plane as two).
std::string NameBoxText(std::string_view text) {
  constexpr int kNameBoxLength = 20;
  int units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte of 0xF0 or more starts a four-byte UTF-8 sequence, which the box counts as two.
    // With 19 ASCII letters followed by such a character, 19 + 2 > 20 stops before it, keeping 19.
    const int width = lead >= 0xF0 ? 2 : 1;
    if (units + width > kNameBoxLength) break;
    units += width;
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(text.substr(0, i));
}

// n counts the command itself, so Arity(w, 3) asks for two arguments.
void Arity(const std::vector<std::string_view>& w, std::size_t n) {
  if (w.size() != n)
    throw BadLine{"\"" + std::string(w[0]) + "\" takes " + std::to_string(n - 1) +
                  (n == 2 ? " argument" : " arguments")};
}

class Interpreter {
 public:
  // race_ is built from state_ and window_, which are declared above it and so are constructed
  // first; moving race_ above them would hand it unbuilt members.
  explicit Interpreter(std::ostream& out) : out_(out), window_(out), race_(state_, window_) {
    // What the options window's loading sets before any race.
    state_.GamerCount = 2;
    state_.Placed = false;
    settings_.names = {"Зяблик", "Пончик", "Шуруп", "Бобёр", "Кексик", "Ёжик", "Чижик", "Болтик"};
    race_.SetAdvisor(&computer_);
  }

  void Run(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    const std::string_view cmd = w[0];
    if (cmd == "board") {
      Arity(w, 3);
      // Any 16-bit value passes here; the runner makes no board check of its own.
      settings_.columns = static_cast<std::int16_t>(Number(w[1], -32768, 32767, "columns"));
      settings_.rows = static_cast<std::int16_t>(Number(w[2], -32768, 32767, "rows"));
    } else if (cmd == "players") {
      Arity(w, 2);
      settings_.gamerCount = static_cast<int>(Number(w[1], 2, 8, "the player count"));
    } else if (cmd == "name") {
      if (w.size() < 2) throw BadLine{"\"name\" takes a box number and a text"};
      const auto k = Number(w[1], 1, 8, "the name box");
      // The text is the rest of the line after one blank; it may be empty or hold blanks.
      const std::size_t textStart = 5 + w[1].size() + 1;
      settings_.names[static_cast<std::size_t>(k - 1)] =
          textStart <= line.size() ? NameBoxText(line.substr(textStart)) : std::string();
    } else if (cmd == "set") {
      Arity(w, 3);
      Set(w[1], Number(w[2], 0, 1, "a flag") == 1);
    } else if (cmd == "window") {
      Arity(w, 3);
      window_.outer.width = static_cast<std::int32_t>(Number(w[1], 0, 1 << 30, "the width"));
      window_.outer.height = static_cast<std::int32_t>(Number(w[2], 0, 1 << 30, "the height"));
    } else if (cmd == "random") {
      if (w.size() < 2) throw BadLine{"\"random\" takes at least one value"};
      // New draws queue behind earlier ones, and Random takes them first in, first out.
      for (std::size_t i = 1; i < w.size(); ++i)
        window_.draws.push_back(static_cast<int>(Number(w[i], 1, 8, "a draw")));
    } else if (cmd == "answer") {
      if (w.size() < 2) throw BadLine{"\"answer\" takes at least one answer"};
      for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] != "yes" && w[i] != "no")
          throw BadLine{"an answer is \"yes\" or \"no\", not \"" + std::string(w[i]) + "\""};
        window_.answers.push_back(w[i] == "yes");
      }
    } else if (cmd == "start") {
      Arity(w, 1);
      race_.NewRace(settings_);
    } else if (cmd == "load" || cmd == "save") {
      // The path is everything after the command and one blank, so it may hold blanks: "load my
      // race.txt" loads "my race.txt".
      if (w.size() < 2 || line.size() <= cmd.size() + 1)
        throw BadLine{"\"" + std::string(cmd) + "\" takes a path"};
      const std::string path(line.substr(cmd.size() + 1));
      std::string error;
      const bool ok = cmd == "load" ? ScriptLoad(race_, window_, settings_, path, error)
                                    : ScriptSave(race_, window_, path, error);
      if (!ok) throw BadLine{error};
    } else if (cmd == "key") {
      Arity(w, 2);
      const int code = static_cast<int>(Number(w[1], 0, 65535, "a key code"));
      // Keys sent to a hidden window are dropped, not reported.
      if (window_.shown) race_.KeyPress(code);
    } else if (cmd == "tick") {
      Arity(w, 2);
      // The word is checked before the shown test, so a bad tick is an error even while the window
      // is hidden.
      if (w[1] != "pause" && w[1] != "blink" && w[1] != "think")
        throw BadLine{"a tick is \"pause\", \"blink\" or \"think\""};
      if (!window_.shown) return;  // a hidden window's timers tick for nobody
      if (w[1] == "pause")
        race_.PauseTick();
      else if (w[1] == "blink")
        race_.BlinkTick();
      else
        race_.ThinkTick();
    } else if (cmd == "computer") {
      Arity(w, 3);
      const auto k = Number(w[1], 1, kMaxGamers, "the slot");
      settings_.computer[static_cast<std::size_t>(k - 1)] =
          static_cast<int>(Number(w[2], 0, kMaxComputerLevel, "the level"));
    } else if (cmd == "seed") {
      Arity(w, 2);
      computer_.Seed(static_cast<std::uint64_t>(
          Number(w[1], 0, std::numeric_limits<long long>::max(), "the seed")));
    } else if (cmd == "clear") {
      Arity(w, 1);
      if (window_.shown) race_.ClearTraces();
    } else if (cmd == "close") {
      Arity(w, 1);
      if (window_.shown) race_.EndRace();
    } else if (cmd == "undo" || cmd == "redo") {
      Arity(w, 1);
      if (window_.shown) {
        if (cmd == "undo")
          race_.Undo();
        else
          race_.Redo();
      }
    } else if (cmd == "history") {
      Arity(w, 1);
      PrintHistory();
    } else if (cmd == "net") {
      // A network race, beside the race of the window above (net_script.h).
      if (!net_) net_ = std::make_unique<NetScript>(out_);
      try {
        net_->Run(std::vector<std::string_view>(w.begin() + 1, w.end()), line);
      } catch (const std::invalid_argument& bad) {
        throw BadLine{bad.what()};
      }
    } else if (cmd == "state") {
      Arity(w, 1);
      PrintState();
    } else {
      throw BadLine{"unknown command \"" + std::string(cmd) + "\""};
    }
  }

 private:
  void Set(std::string_view name, bool on) {
    if (name == "XOn") settings_.xOn = on;
    else if (name == "SelTargOn") settings_.selTargOn = on;
    else if (name == "SoundOn") settings_.soundOn = on;
    else if (name == "MagnitOn") settings_.magnitOn = on;
    else if (name == "AdvOn") settings_.advOn = state_.AdvOn = on;  // chkAdv's handler acts at once
    else if (name == "Manual") settings_.manual = on;
    else if (name == "MaxMap") settings_.maxMap = on;
    else if (name == "BigMagnit") state_.BigMagnit = on;
    else if (name == "VertMagnit") state_.VertMagnit = on;
    else if (name == "HatchMagnit") state_.HatchMagnit = on;
    else if (name == "DangerOn") state_.DangerOn = on;  // the marks, at once
    else throw BadLine{"unknown flag \"" + std::string(name) + "\""};
  }

  void PrintState() {
    out_ << "state MW=" << state_.MW << " MH=" << state_.MH << " GamerCount=" << state_.GamerCount
         << " Curg=" << state_.Curg << " Placed=" << state_.Placed << " Locked=" << state_.Locked
         << '\n';
    // Gamers is indexed from 1; the kMaxGamers bound holds even if GamerCount is larger.
    for (int i = 1; i <= state_.GamerCount && i <= kMaxGamers; ++i) {
      const Gamer& g = state_.Gamers[static_cast<std::size_t>(i)];
      out_ << "gamer " << i << " CX=" << g.CX << " CY=" << g.CY << " CVX=" << g.CVX
           << " CVY=" << g.CVY << " Alive=" << g.Alive << " Name=" << EscapeText(g.Name) << '\n';
    }
  }

  // One line a kept turn; the turns taken back (that a redo plays again) are marked "undone".
  void PrintHistory() {
    const History& h = race_.Turns();
    for (std::size_t k = 0; k < h.Turns().size(); ++k) {
      const Turn& t = h.Turns()[k];
      out_ << "turn " << k + 1 << " player=" << int{t.player} << " key=" << int{t.key}
           << " from=" << t.x << ',' << t.y << " v=" << t.vx << ',' << t.vy << " to=" << t.nx
           << ',' << t.ny << " v=" << t.nvx << ',' << t.nvy << " push=" << int{t.pushX} << ','
           << int{t.pushY} << " out=";
      const char* sep = "";
      for (int i = 1; i <= kMaxGamers; ++i) {
        // Bit i-1 of knockedOut stands for player i. 0b101 prints players 1 and 3, with "(crash)"
        // for the turn's own player and "(crushed)" for the others.
        if ((t.knockedOut >> (i - 1) & 1u) == 0) continue;
        out_ << sep << i << (i == t.player ? "(crash)" : "(crushed)");
        sep = ",";
      }
      // sep still empty means nobody was knocked out, shown as "-".
      if (*sep == '\0') out_ << '-';
      // Turns from Done() on were taken back: with Done() at 3 of 5 turns, turns 4 and 5 print
      // "undone".
      if (k >= h.Done()) out_ << " undone";
      out_ << '\n';
    }
  }

  std::ostream& out_;
  RaceState state_;
  ScriptWindow window_;
  Race race_;
  NewRaceSettings settings_;
  players::ComputerPlayers computer_;
  std::unique_ptr<NetScript> net_;
};

}  // namespace

int RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  Interpreter interpreter(out);
  std::string line;
  long long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // scripts written on Windows
    // Blank lines and lines starting with # are skipped but still counted, so error line numbers
    // match the file.
    if (line.empty() || line.front() == '#') continue;
    try {
      interpreter.Run(line);
    } catch (const BadLine& bad) {
      // Flushing out first keeps the output ahead of the error when both streams go to one place.
      out.flush();
      err << "shmyakalki-script: line " << number << ": " << bad.what << '\n';
      // The first bad line ends the run; later lines are not read.
      return 2;
    }
  }
  return 0;
}

}  // namespace shm
