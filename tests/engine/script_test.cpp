/*
 * Drives RunScript with text scripts and checks its exit status, printed output and error text.
 * Kept scripts in the test data directory must print their recorded output exactly. Bad lines must
 * stop the run with status 2 and an error naming the line. Further tests cover answer and draw
 * queues, seeded computer play, Windows line ends, and undo and redo.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "script_runner.h"

namespace shm {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status;
  std::string out, err;
};

// The status and both streams are kept, so a test can see what was printed before a failure.
Outcome Play(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunScript(in, out, err);
  return {status, out.str(), err.str()};
}

// Kept scripts and the output they must give, line for line.
class KeptScripts : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptScripts, GiveTheirRecordedOutput) {
  const std::string base = std::string(SHM_TEST_DATA) + "/scripts/" + GetParam();
  const std::string script = ReadFile(base + ".script");
  ASSERT_FALSE(script.empty());
  const Outcome run = Play(script);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ReadFile(base + ".out"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeptScripts,
                         ::testing::Values("worked_move", "worked_field", "manual_two", "texts",
                                           "computer_turn", "computer_placement", "danger_marks",
                                           "renamed_refused", "refused_first_start",
                                           "last_person_leaves", "esc_in_pause",
                                           "undo_redo"));

struct BadCase {
  const char* name;
  const char* script;
  const char* where;  // expected beginning of the error message
};

class BadLines : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLines, StopTheRunWithStatusTwoNamingTheLine) {
  const BadCase& c = GetParam();
  const Outcome run = Play(c.script);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind(std::string("shmyakalki-script: ") + c.where, 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLines,
    ::testing::Values(BadCase{"unknown", "start\nfly 3\n", "line 2: unknown command"},
                      BadCase{"comment_and_blank_lines_count", "# c\n\nplayers 9\n", "line 3:"},
                      BadCase{"players_too_few", "players 1\n", "line 1:"},
                      BadCase{"board_not_a_number", "board 22 x\n", "line 1:"},
                      BadCase{"board_too_big", "board 22 40000\n", "line 1:"},
                      BadCase{"two_blanks", "board  22 19\n", "line 1:"},
                      BadCase{"trailing_blank", "start \n", "line 1:"},
                      BadCase{"flag_not_binary", "set XOn 2\n", "line 1:"},
                      BadCase{"unknown_flag", "set Fly 1\n", "line 1:"},
                      BadCase{"name_box_zero", "name 0 x\n", "line 1:"},
                      BadCase{"random_nine", "random 1 9\n", "line 1:"},
                      BadCase{"answer_maybe", "answer yes maybe\n", "line 1:"},
                      BadCase{"tick_what", "tick now\n", "line 1:"},
                      BadCase{"key_negative", "key -1\n", "line 1:"},
                      BadCase{"state_with_argument", "state now\n", "line 1:"},
                      BadCase{"computer_slot_nine", "computer 9 1\n", "line 1:"},
                      BadCase{"computer_level_four", "computer 2 4\n", "line 1:"},
                      BadCase{"computer_without_level", "computer 2\n", "line 1:"},
                      BadCase{"seed_negative", "seed -1\n", "line 1:"},
                      BadCase{"danger_not_binary", "set DangerOn 2\n", "line 1:"}),
    [](const auto& row) { return std::string(row.param.name); });

// The bad third line stops the run: output from start is already printed, and the later state
// command never runs.
TEST(Script, OutputBeforeABadLineIsKept) {
  const Outcome run = Play("set MagnitOn 0\nstart\nbogus\nstate\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("picture clear\n"), std::string::npos);
  EXPECT_EQ(run.out.find("state "), std::string::npos) << "nothing runs after the bad line";
}

// Draws 5 then 4 give the fifth and then fourth remark. The first Esc's question is answered no
// and the second's yes, after which the picture is copied and the window closes. "window close\n"
// is exactly 13 characters.
TEST(Script, AnswersAndDrawsComeFromTheirQueues) {
  const Outcome run =
      Play("set MagnitOn 0\nrandom 5 4\nanswer no yes\nstart\nkey 27\nkey 27\nkey 27\n");
  EXPECT_EQ(run.status, 0);
  const auto first = run.out.find("commentary Куда прешь, Зяблик?\n");
  EXPECT_NE(first, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("commentary Идет Зяблик! Берегись!\n", first), std::string::npos);
  const std::string question = "message information yesno Вы уверены,  что хотите прекратить "
                               "эту гонку?\\r\\n\\r\\nПри выборе утвердительного ответа вы "
                               "попадете в начальный экран настроек.\n";
  EXPECT_NE(run.out.find(question + "answer no\n" + question + "answer yes\nclipboard\nwindow close\n"),
            std::string::npos)
      << run.out;
  // The third Esc finds no race window: nothing happens.
  EXPECT_EQ(run.out.substr(run.out.size() - 13), "window close\n");
}

// Before any start no timer runs and no race window exists, so each command prints nothing.
TEST(Script, TicksOfStoppedTimersPrintNothing) {
  const Outcome run = Play("tick pause\ntick blink\nkey 53\nclear\nclose\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

// The same seed plays the same race of computer players; the think timer is the only way in.
TEST(Script, SeededComputersReplay) {
  // Forty rounds of a think tick then a pause tick let the computers move, and a final state dump
  // makes runs comparable.
  const std::string race = "set XOn 0\ncomputer 1 3\ncomputer 2 2\nstart\n" + [] {
    std::string ticks;
    for (int i = 0; i < 40; ++i) ticks += "tick think\ntick pause\n";
    return ticks;
  }() + "state\n";
  const Outcome first = Play("seed 11\n" + race);
  const Outcome again = Play("seed 11\n" + race);
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.out.find("computer 1 key "), std::string::npos);
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out, Play("seed 12\n" + race).out);
  EXPECT_EQ(Play("key 53\ntick think\n").out, "") << "no timer, no key";
}

TEST(Script, WindowsLineEndsAreAccepted) {
  const Outcome run = Play("players 3\r\nstate\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("state MW=0 MH=0 GamerCount=2 Curg=0 Placed=0 Locked=0\n", 0), 0u)
      << "the count reaches the state only with start";
}

// The state blocks of a run: each "state" line with the "gamer" lines after it.
std::vector<std::string> StateBlocks(const std::string& out) {
  std::vector<std::string> blocks;
  std::istringstream lines(out);
  std::string line;
  bool in = false;
  while (std::getline(lines, line)) {
    // A state line opens a block and following gamer lines join it; any other line closes it, so
    // stray gamer lines are dropped.
    if (line.rfind("state ", 0) == 0) {
      blocks.push_back(line + '\n');
      in = true;
    } else if (in && line.rfind("gamer ", 0) == 0) {
      blocks.back() += line + '\n';
    } else {
      in = false;
    }
  }
  return blocks;
}

// Parses the number after " key=" that follows the first occurrence of `line`; stoll stops at the
// first non-digit, so "CX=300 CY=0" gives 300.
long long Field(const std::string& block, const std::string& line, const std::string& key) {
  const std::size_t at = block.find(line);
  const std::size_t k = block.find(" " + key + "=", at);
  return std::stoll(block.substr(k + key.size() + 2));
}

struct UndoCase {
  const char* name;
  unsigned seed;
  int players;
  int moves;
  int undos;
};

class RunnerUndo : public ::testing::TestWithParam<UndoCase> {};

// A race of people played with keys that keep the mover on the board: after k moves and u undos
// the runner prints exactly the state it printed after move k - u; the redos give back the state
// after move k.
TEST_P(RunnerUndo, GivesTheStatePrintedThatManyMovesBefore) {
  const UndoCase& c = GetParam();
  std::mt19937 rng(c.seed);
  std::string script = "set MagnitOn 0\nset SoundOn 0\nset XOn 0\nplayers " +
                       std::to_string(c.players) + "\nrandom";
  for (int i = 0; i < 400; ++i) script += " " + std::to_string(rng() % 8 + 1);
  script += "\nstart\nstate\n";
  for (int k = 1; k <= c.moves; ++k) {
    // The whole script so far is replayed to read the last printed state, so each key is chosen
    // from real positions.
    const std::string last = StateBlocks(Play(script).out).back();
    int mover = static_cast<int>(Field(last, "state", "Curg"));
    const auto alive = [&](int i) { return Field(last, "gamer " + std::to_string(i) + " ", "Alive") != 0; };
    // A dead mover passes the turn to the next slot, wrapping from the last player to 1, trying at
    // most players times.
    for (int tries = 0; !alive(mover) && tries < c.players; ++tries) mover = mover % c.players + 1;
    const std::string g = "gamer " + std::to_string(mover) + " ";
    std::vector<int> keys;
    for (int d = 1; d <= 9; ++d) {
      // Column (d - 1) % 3 gives dx of -300, 0 or +300, and row (d - 1) / 3 gives dy of +300, 0 or
      // -300, so 1 is down-left and 9 up-right. Only keys landing inside 0..6600 by 0..5700 are
      // kept.
      const long long x = Field(last, g, "CX") + Field(last, g, "CVX") + 300 * ((d - 1) % 3 - 1);
      const long long y = Field(last, g, "CY") + Field(last, g, "CVY") - 300 * ((d - 1) / 3 - 1);
      if (x >= 0 && y >= 0 && x <= 22 * 300 && y <= 19 * 300) keys.push_back(d);
    }
    ASSERT_FALSE(keys.empty());
    // 48 + d is the ASCII code of digit d, for example 53 for key 5.
    script += "key " + std::to_string(48 + keys[rng() % keys.size()]) + "\ntick pause\nstate\n";
  }
  for (int u = 0; u < c.undos; ++u) script += "undo\nstate\n";
  for (int u = 0; u < c.undos; ++u) script += "redo\nstate\n";
  const Outcome run = Play(script);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> blocks = StateBlocks(run.out);
  // There is one block after start, one per move and one per undo and redo: 10 moves and 1 undo
  // give 13.
  ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.moves + 1 + 2 * c.undos));
  // The block printed after u undos, at index moves + u, must equal block moves - u; with 10
  // moves, block 11 equals block 9.
  for (int u = 1; u <= c.undos; ++u)
    EXPECT_EQ(blocks[static_cast<std::size_t>(c.moves + u)], blocks[static_cast<std::size_t>(c.moves - u)])
        << "after " << u << " undos";
  // Redo r must restore block moves - undos + r; with 16 moves and 16 undos, the redos replay
  // blocks 1 to 16.
  for (int r = 1; r <= c.undos; ++r)
    EXPECT_EQ(blocks[static_cast<std::size_t>(c.moves + c.undos + r)],
              blocks[static_cast<std::size_t>(c.moves - c.undos + r)])
        << "after " << r << " redos";
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerUndo,
                         ::testing::Values(UndoCase{"OneMoveOneUndo", 1, 2, 1, 1},
                                           UndoCase{"TenMovesOneUndo", 2, 2, 10, 1},
                                           UndoCase{"ThreePlayersFiveUndos", 3, 3, 12, 5},
                                           UndoCase{"EightPlayersBackToTheStart", 4, 8, 16, 16}),
                         [](const ::testing::TestParamInfo<UndoCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace shm
