/*
 * Tests the saving and loading of race files: the exact text written (CR LF line ends, single-byte
 * code page, one key=value line each), round trips for two to eight players, how loading clamps,
 * rounds and rejects values, and the save and open flows with their dialogs, extension check,
 * overwrite question and failure boxes. Most tests build on RaceFileFixture, which ties a Race to
 * a RaceState and a RecordingWindow that logs every window call as a string, so expectations
 * compare those strings. Parameterised suites feed tables of rows through one test body each. Load
 * failures are checked both with no race and with a running race, and each time the state dump and
 * the window's open flag must come out unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "engine/recording_window.h"
#include "file_helpers.h"
#include "files/file_failure.h"
#include "files/race_file.h"
#include "files/terminal.h"

namespace shm::test {
namespace {

// The only window call a load whose values overflow their types may leave: a critical box with an
// OK button, in the recorder's "msg(kind,buttons,text)" form.
const std::string kLoadFailedOverflow =
    "msg(critical,ok,Ошибка при загрузке файла.\r\n\r\nОписание ошибки: Переполнение)";

// Everything of a race state, for comparing two of them whole.
std::string Dump(const RaceState& s) {
  std::ostringstream out;
  // The flags are streamed back to back with no separator, so a change in any one of them changes
  // the dump.
  out << "MW=" << s.MW << " MH=" << s.MH << " count=" << s.GamerCount << " Curg=" << s.Curg
      << " flags=" << s.XOn << s.SelTargOn << s.SoundOn << s.MagnitOn << s.AdvOn << s.BigMagnit
      << s.VertMagnit << s.HatchMagnit << s.Locked << s.Placed << " colours=";
  for (const auto c : s.GamerColor) out << c << ',';
  // Players are listed from index 1 to kMaxGamers, so slot 0 of Gamers never takes part in a
  // comparison, while players beyond GamerCount do.
  for (std::size_t i = 1; i <= kMaxGamers; ++i) {
    const Gamer& g = s.Gamers[i];
    out << "\n" << i << ": " << g.Computer << ' ' << g.CX << ' ' << g.CY << ' ' << g.CVX << ' '
        << g.CVY << ' ' << g.Alive << " [" << g.Name << ']';
  }
  return out.str();
}

// Members are built in declaration order, so state and window exist before race binds to them;
// moving race above them would hand it unbuilt objects.
struct RaceFileFixture : ::testing::Test {
  TempFolder folder;
  RaceState state;
  RecordingWindow window;
  Race race{state, window};

  RaceFileFixture() {
    state.GamerCount = 2;  // as the options window's loading leaves it
  }

  // Writes a race file of the given lines (CR LF after each) and opens it.
  void Open(const std::string& lines, LoadOptions options = {}) {
    // Every call writes the same path, so a second Open in one test replaces the first file.
    const QString path = folder.Path("race.rsv");
    WriteBytes(path, Cp1251(lines));
    OpenRaceFrom(race, window, path, options);
  }
};

// ------------------------------------------------------------------ the text

// The worked example, played: two players on 22 by 19, player 1 presses 3, player 2 presses 7,
// the turn is back with player 1.
TEST_F(RaceFileFixture, WorkedExampleByteForByte) {
  NewRaceSettings settings;
  settings.names = {"Зяблик", "Пончик", "Шуруп", "Бобёр", "Кексик", "Ёжик", "Чижик", "Болтик"};
  settings.magnitOn = false;
  // The names cover all eight players, but only the first two reach the file, as NUM=2 in the
  // expected text shows.
  ASSERT_TRUE(race.NewRace(settings).started);
  race.KeyPress('3');
  race.PauseTick();
  race.KeyPress('7');
  race.PauseTick();
  ASSERT_EQ(state.Curg, 1);

  const QString path = folder.Path("example.rsv");
  SaveRaceTo(state, window, path);
  const QByteArray written = ReadBytes(path);
  // The saved bytes must match both the stored sample and the literal below, so a change to either
  // shows up here.
  EXPECT_EQ(written, ReadBytes(DataPath("race/two_after_one_move.rsv")));
  EXPECT_EQ(written, Cp1251("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\n"
                            "N1=Зяблик\r\nN1A=1\r\nN2=Пончик\r\nN2A=1\r\n"
                            "N1CX=300\r\nN1CY=300\r\nN1CVX=300\r\nN1CVY=300\r\n"
                            "N2CX=6300\r\nN2CY=5400\r\nN2CVX=-300\r\nN2CVY=-300\r\n\r\n"));
  // 18 line ends: [Save], MW, MH, NUM and Curg make 5, six lines for each of the two players make
  // 12, and the empty line closing the file makes 18.
  EXPECT_EQ(written.count("\r\n"), 18);
}

TEST_F(RaceFileFixture, YoIsWrittenInTheCodePage) {
  state.GamerCount = 2;
  state.Gamers[1].Name = "Ёжик";
  state.Gamers[2].Name = "Бобёр";
  const QString path = folder.Path("yo.rsv");
  SaveRaceTo(state, window, path);
  const QByteArray written = ReadBytes(path);
  // The name lines are searched as raw single-byte code-page bytes, so a UTF-8 write would fail
  // both checks; the two names cover the capital and the lower-case yo.
  EXPECT_TRUE(written.contains("\r\nN1=\xA8\xE6\xE8\xEA\r\n"));
  EXPECT_TRUE(written.contains("\r\nN2=\xC1\xEE\xE1\xB8\xF0\r\n"));
}

// A CR or an LF in a name would end its line: it is written as "?". Numbers are written in full, the
// extremes included.
TEST_F(RaceFileFixture, NamesStayOnTheirLineAndNumbersAreWrittenInFull) {
  struct Row {
    std::string name;
    std::int32_t cx;
    const char* nameLine;
    const char* cxLine;
  };
  // Each row pairs a name with CR or LF in a different place with an X coordinate; the minimum is
  // written as -2147483647 - 1 because the literal 2147483648 does not fit an int before negation.
  const std::vector<Row> rows = {
      {"a\rb", 0, "\r\nN1=a?b\r\n", "\r\nN1CX=0\r\n"},
      {"\r", -2147483647 - 1, "\r\nN1=?\r\n", "\r\nN1CX=-2147483648\r\n"},
      {"x\r\ny\r", 2147483647, "\r\nN1=x??y?\r\n", "\r\nN1CX=2147483647\r\n"},
      {"\nz\n", 7, "\r\nN1=?z?\r\n", "\r\nN1CX=7\r\n"},
      {"", -300, "\r\nN1=\r\n", "\r\nN1CX=-300\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.nameLine);
    // GamerCount is reset for every row so player 1's lines are always written.
    state.GamerCount = 2;
    state.Gamers[1].Name = row.name;
    state.Gamers[1].CX = row.cx;
    // RaceToText builds the text without any file, so these rows check the format alone.
    const QString text = RaceToText(state);
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.nameLine)));
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.cxLine)));
    EXPECT_EQ(text.count(QLatin1Char('\r')), text.count(QStringLiteral("\r\n")));
    EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
  }
}

TEST_F(RaceFileFixture, SavingChangesNothing) {
  // A race from the helper Fixture, separate from this fixture's own state and window; Setup puts
  // a race on before the save.
  Fixture f;
  f.Setup(4);
  const std::string before = Dump(f.state);
  // A copy of the window model taken before the save, to compare its open flag after it.
  const auto model = f.race.Window();
  SaveRaceTo(f.state, f.window, folder.Path("a.rsv"));
  EXPECT_EQ(Dump(f.state), before);
  EXPECT_EQ(f.race.Window().open, model.open);
  // No message box either: an unchanged state is not enough if the save also asked or warned.
  EXPECT_EQ(f.window.Only({"msg"}).size(), 0U);
}

// ------------------------------------------------------------------ round trips

// A race of n players with everything a file must keep: names with Cyrillic, blanks and "=",
// players out of the race, negative velocities, a player not placed yet.
RaceState RaceOf(int n) {
  RaceState s;
  s.GamerCount = static_cast<std::int16_t>(n);
  s.MW = 40;
  s.MH = 30;
  // The turn is on the last player, who is also the one left unplaced below.
  s.Curg = static_cast<std::int16_t>(n);
  const std::vector<std::string> names = {"Ёжик", "  ", "a=b", "Бобёр", "", "x y", "Чижик", "8"};
  for (int i = 1; i <= n; ++i) {
    Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    g.Name = names[static_cast<std::size_t>(i - 1)];
    // Players 2, 5 and 8 are out of the race; for n = 2 the player whose turn it is is out as
    // well.
    g.Alive = i % 3 != 2;
    g.CX = 300 * i;
    g.CY = 9000 - 300 * i;
    g.CVX = -300 * i;
    // CVX is always negative and CVY alternates between 600 for even players and -2100 for odd
    // ones, so both signs are written and read.
    g.CVY = i % 2 == 0 ? 600 : -2100;
  }
  // Overrides the X set in the loop, so the last player stands at -1, -1 whatever n is.
  s.Gamers[static_cast<std::size_t>(n)].CX = -1;  // not placed yet
  s.Gamers[static_cast<std::size_t>(n)].CY = -1;
  return s;
}

// Runs once for each n the instantiation below gives.
class RaceRoundTrip : public RaceFileFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RaceRoundTrip, OpenedAgainGivesTheSameRace) {
  const int n = GetParam();
  const RaceState saved = RaceOf(n);
  const QString path = folder.Path("round.rsv");
  SaveRaceTo(saved, window, path);
  // Six lines per player plus [Save], MW, MH, NUM, Curg and the closing empty line: for n = 8 that
  // is 54.
  EXPECT_EQ(ReadBytes(path).count("\r\n"), 6 * n + 6);

  // The race that was on before: other players, other options.
  state.GamerCount = 8;
  // Every slot gets a name the file does not hold, so a name the load fails to replace would show
  // as "old".
  for (auto& g : state.Gamers) g.Name = "old";
  // These options are not stored in the file; the asserts below expect them to survive the load.
  state.SoundOn = true;
  state.MagnitOn = true;
  state.AdvOn = true;
  state.HatchMagnit = true;
  // Drops the calls recorded by the save so the load's messages are checked alone.
  window.Clear();

  // The first option comes out as XOn and the second as SelTargOn, as the asserts below and
  // OpenThroughTheDialog, with the two swapped, show.
  OpenRaceFrom(race, window, path, LoadOptions{false, true});
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(state.MW, saved.MW);
  EXPECT_EQ(state.MH, saved.MH);
  EXPECT_EQ(state.GamerCount, n);
  EXPECT_EQ(state.Curg, saved.Curg);
  for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(state.Gamers[i].Name, saved.Gamers[i].Name);
    EXPECT_EQ(state.Gamers[i].Alive, saved.Gamers[i].Alive);
    EXPECT_EQ(state.Gamers[i].CX, saved.Gamers[i].CX);
    EXPECT_EQ(state.Gamers[i].CY, saved.Gamers[i].CY);
    EXPECT_EQ(state.Gamers[i].CVX, saved.Gamers[i].CVX);
    EXPECT_EQ(state.Gamers[i].CVY, saved.Gamers[i].CVY);
  }
  // Every slot, not only the first n, is made a human player by the load.
  for (std::size_t i = 1; i <= kMaxGamers; ++i) EXPECT_EQ(state.Gamers[i].Computer, 0);
  // A loaded race is placed and unlocked even though the last player stands at -1, -1.
  EXPECT_TRUE(state.Placed);
  EXPECT_FALSE(state.Locked);
  EXPECT_FALSE(state.XOn);
  EXPECT_TRUE(state.SelTargOn);
  EXPECT_TRUE(state.SoundOn);
  EXPECT_TRUE(state.MagnitOn);
  EXPECT_TRUE(state.AdvOn);
  EXPECT_TRUE(state.HatchMagnit);

  // Saved again, the file is the same.
  const QString again = folder.Path("again.rsv");
  // Saving the loaded state must give the first file byte for byte, so nothing is lost or
  // reordered on the way.
  SaveRaceTo(state, window, again);
  EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

// Range's end is exclusive, so n runs from 2 to 8; the lambda names each case like "5Players".
INSTANTIATE_TEST_SUITE_P(Players, RaceRoundTrip, ::testing::Range(2, 9),
                         [](const auto& row) { return std::to_string(row.param) + "Players"; });

// Saved during manual placement, the players not placed yet are at -1, -1; opened, play
// starts at once with them there.
TEST_F(RaceFileFixture, SavedDuringPlacementOpensAsARace) {
  NewRaceSettings settings;
  settings.manual = true;
  settings.gamerCount = 3;
  ASSERT_TRUE(race.NewRace(settings).started);
  // A manual race stops at placement, so Placed is false when the save happens.
  ASSERT_FALSE(state.Placed);
  const QString path = folder.Path("placing.rsv");
  SaveRaceTo(state, window, path);
  // Player 3 has not been placed yet and is written at -1, -1.
  EXPECT_TRUE(ReadBytes(path).contains("N3CX=-1\r\nN3CY=-1\r\n"));

  // A separate state, window and race, so nothing of the saving race can leak into the load.
  RaceState other;
  other.GamerCount = 2;
  RecordingWindow otherWindow;
  Race otherRace(other, otherWindow);
  OpenRaceFrom(otherRace, otherWindow, path, {});
  // Opening skips placement: Placed is true and the unplaced player keeps -1, -1.
  EXPECT_TRUE(other.Placed);
  EXPECT_FALSE(other.Locked);
  EXPECT_EQ(other.Gamers[3].CX, -1);
  EXPECT_EQ(other.Gamers[3].CY, -1);
}

// ------------------------------------------------------------------ loading

// The sample edited by hand, with its lines ended as Windows, old Mac OS and Linux editors end
// them: every one loads the same race.
struct LineEnd {
  const char* name;
  const char* end;
};

class EditedFile : public RaceFileFixture, public ::testing::WithParamInterface<LineEnd> {};

TEST_P(EditedFile, LoadsWhateverEndsItsLines) {
  QByteArray bytes = ReadBytes(DataPath("race/eight_cr_only.rsv"));
  // The sample must hold no LF, so the replacement below yields exactly the one line ending under
  // test.
  ASSERT_FALSE(bytes.contains('\n'));
  // Every CR is replaced by the case's ending; for the CR-only case the bytes stay as they are.
  bytes.replace('\r', GetParam().end);
  const QString path = folder.Path("edited.rsv");
  WriteBytes(path, bytes);
  OpenRaceFrom(race, window, path, {});
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(state.MW, 30);
  EXPECT_EQ(state.MH, 20);
  EXPECT_EQ(state.GamerCount, 8);
  EXPECT_EQ(state.Curg, 3);
  const std::vector<std::string> names = {"Зяблик", "Пончик", "Шуруп", "Бобёр",
                                          "Кексик", "Ёжик",   "  ",    "a=b"};
  // Players 2 and 5 are out of the race.
  const std::vector<bool> alive = {true, false, true, true, false, true, true, true};
  // Each row is one player's CX, CY, CVX and CVY.
  const std::vector<std::vector<int>> pos = {{0, 0, 300, 600},       {9000, 6000, -300, -900},
                                             {0, 6000, 0, -300},     {9000, 0, -1200, 300},
                                             {0, 3000, 600, 0},      {4500, 0, -300, -300},
                                             {9000, 3000, 0, 0},     {4500, 6000, -600, -600}};
  for (std::size_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const Gamer& g = state.Gamers[i];
    EXPECT_EQ(g.Name, names[i - 1]);
    EXPECT_EQ(g.Alive, alive[i - 1]);
    EXPECT_EQ(g.CX, pos[i - 1][0]);
    EXPECT_EQ(g.CY, pos[i - 1][1]);
    EXPECT_EQ(g.CVX, pos[i - 1][2]);
    EXPECT_EQ(g.CVY, pos[i - 1][3]);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, EditedFile,
                         ::testing::Values(LineEnd{"CrOnly", "\r"}, LineEnd{"LfOnly", "\n"},
                                           LineEnd{"CrLf", "\r\n"}),
                         ByName());

TEST_F(RaceFileFixture, LoadOpensShowsResetsAndStartsTheRace) {
  OpenRaceFrom(race, window, DataPath("race/two_after_one_move.rsv"), {});
  // At least four calls, so the indexes 0 and 2 below exist.
  ASSERT_GE(window.calls.size(), 4U);
  // The window is opened first, shown as the third call and shown again as the last one.
  EXPECT_EQ(window.calls[0], "open()");
  EXPECT_EQ(window.calls[2], "show()");
  EXPECT_EQ(window.calls.back(), "show()");
  EXPECT_TRUE(race.Window().open);
  EXPECT_TRUE(race.Window().blinkRunning);
  EXPECT_TRUE(race.Window().targVisible);
  // The turn label names the player whose turn it is, here player 1.
  EXPECT_EQ(window.Only({"lbl"}).back(), "lbl(Ходит игрок : Зяблик)");
  // Index 0 is never checked; slots 1 to 10 are, with slot 7 expected to hold 11 and every other
  // slot its own index.
  const std::vector<int> colours = {0, 1, 2, 3, 4, 5, 6, 11, 8, 9, 10};
  for (std::size_t k = 1; k <= 10; ++k) EXPECT_EQ(state.GamerColor[k], colours[k]);
}

TEST_F(RaceFileFixture, LoadIntoAnOpenRaceWindowKeepsIt) {
  // The window is open before the load; Clear drops that open call so the check below sees only
  // the load's calls.
  race.OpenWindowIfClosed();
  window.Clear();
  OpenRaceFrom(race, window, DataPath("race/two_after_one_move.rsv"), {});
  // No open call: the load reuses the window that is already open.
  EXPECT_TRUE(window.Only({"open"}).empty());
  // 6300 is player 2's X in the sample, so the load did take place.
  EXPECT_EQ(state.Gamers[2].CX, 6300);
}

// The size bounds of a load against the race window's outer size (twips): at least 6, at most
// W/300 - 1 columns and H/300 - 4 rows, rounded half to even.
struct Bounds {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  const char* sizeLines;  // MW and MH lines
  std::int16_t mw;
  std::int16_t mh;
  // The information boxes expected, in order; empty when both sizes fit.
  std::vector<std::string> messages;
};

class LoadBounds : public RaceFileFixture, public ::testing::WithParamInterface<Bounds> {};

TEST_P(LoadBounds, HoldsTheBoardToTheWindow) {
  const Bounds& b = GetParam();
  // The recorder's outer size, which the load's bounds are computed from.
  window.outer = {b.width, b.height};
  // Player 2 stands far beyond any board here, to check that clamping the board does not move a
  // player.
  Open(std::string("[Save]\r\n") + b.sizeLines +
       "NUM=2\r\nCurg=1\r\nN1=a\r\nN1A=1\r\nN2=b\r\nN2A=1\r\nN2CX=30000\r\nN2CY=30000\r\n");
  EXPECT_EQ(state.MW, b.mw);
  EXPECT_EQ(state.MH, b.mh);
  std::vector<std::string> expected;
  // Each bound message is an information box with an OK button.
  for (const auto& m : b.messages) expected.push_back("msg(information,ok," + m + ")");
  EXPECT_EQ(window.Only({"msg"}), expected);
  // Players beyond the edge stay where the file puts them.
  EXPECT_EQ(state.Gamers[2].CX, 30000);
  EXPECT_EQ(state.Gamers[2].CY, 30000);
}

const std::string kFewColumns = "Количество столбцов слишком мало!";
const std::string kManyColumns = "Количество столбцов слишком велико!";
const std::string kFewRows = "Количество строк слишком мало!";
const std::string kManyRows = "Количество строк слишком велико!";

// Worked bounds: 19200 wide gives 19200 / 300 - 1 = 63 columns and 14400 high gives 14400 / 300 -
// 4 = 44 rows; 19050 gives 62.5, rounded to 62; 19350 gives 63.5, rounded to 64; 13950 gives 42.5,
// rounded to 42. A missing or negative size is too few and becomes 6; MW=21.5 rounds to 22 and
// MH=18.5 to 18.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LoadBounds,
    ::testing::Values(
        Bounds{"Fits", 19200, 14400, "MW=22\r\nMH=19\r\n", 22, 19, {}},
        Bounds{"SmallestFits", 19200, 14400, "MW=6\r\nMH=6\r\n", 6, 6, {}},
        Bounds{"FiveColumns", 19200, 14400, "MW=5\r\nMH=19\r\n", 6, 19, {kFewColumns}},
        Bounds{"NoColumns", 19200, 14400, "MH=19\r\n", 6, 19, {kFewColumns}},
        Bounds{"NegativeColumns", 19200, 14400, "MW=-40\r\nMH=19\r\n", 6, 19, {kFewColumns}},
        Bounds{"ColumnsAtBound", 19200, 14400, "MW=63\r\nMH=19\r\n", 63, 19, {}},
        Bounds{"ColumnsOverBound", 19200, 14400, "MW=64\r\nMH=19\r\n", 63, 19, {kManyColumns}},
        Bounds{"ColumnsHalfToEvenDown", 19050, 14400, "MW=63\r\nMH=19\r\n", 62, 19,
               {kManyColumns}},
        Bounds{"ColumnsHalfToEvenUp", 19350, 14400, "MW=32767\r\nMH=19\r\n", 64, 19,
               {kManyColumns}},
        Bounds{"FiveRows", 19200, 14400, "MW=22\r\nMH=5\r\n", 22, 6, {kFewRows}},
        Bounds{"RowsAtBound", 19200, 14400, "MW=22\r\nMH=44\r\n", 22, 44, {}},
        Bounds{"RowsOverBound", 19200, 14400, "MW=22\r\nMH=45\r\n", 22, 44, {kManyRows}},
        Bounds{"RowsHalfToEven", 19200, 13950, "MW=22\r\nMH=50\r\n", 22, 42, {kManyRows}},
        Bounds{"BothTooMany", 9000, 6000, "MW=40\r\nMH=40\r\n", 29, 16, {kManyColumns, kManyRows}},
        Bounds{"BothTooFew", 19200, 14400, "", 6, 6, {kFewColumns, kFewRows}},
        Bounds{"RoundedSizes", 19200, 14400, "MW=21.5\r\nMH=18.5\r\n", 22, 18, {}}),
    ByName());

struct Count {
  const char* name;
  const char* line;
  std::int16_t count;
};

class LoadCount : public RaceFileFixture, public ::testing::WithParamInterface<Count> {};

// The count is clamped to 2..8 with no message: 1 becomes 2, 12 becomes 8, a missing or negative
// count 2.
TEST_P(LoadCount, HeldToTwoToEightSilently) {
  Open(std::string("[Save]\r\nMW=22\r\nMH=19\r\n") + GetParam().line);
  EXPECT_EQ(state.GamerCount, GetParam().count);
  EXPECT_TRUE(window.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, LoadCount,
                         ::testing::Values(Count{"One", "NUM=1\r\n", 2},
                                           Count{"Twelve", "NUM=12\r\n", 8},
                                           Count{"Missing", "", 2},
                                           Count{"Negative", "NUM=-32768\r\n", 2},
                                           Count{"Five", "NUM=5\r\n", 5}),
                         ByName());

struct Turn {
  const char* name;
  const char* line;
  std::int16_t curg;
};

class LoadTurn : public RaceFileFixture, public ::testing::WithParamInterface<Turn> {};

TEST_P(LoadTurn, StoredTurnOfNoPlayerGoesToPlayerOne) {
  // Three players in the race, so turns 1 to 3 are valid.
  Open(std::string("[Save]\r\nMW=22\r\nMH=19\r\nNUM=3\r\nN1=a\r\nN1A=1\r\nN2=b\r\nN2A=1\r\n"
                   "N3=c\r\nN3A=1\r\n") +
       GetParam().line);
  // A turn outside 1 to the count becomes 1; 2.5 rounds half to even, to 2.
  EXPECT_EQ(state.Curg, GetParam().curg);
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_FALSE(state.Locked);
}

INSTANTIATE_TEST_SUITE_P(Values, LoadTurn,
                         ::testing::Values(Turn{"Third", "Curg=3\r\n", 3},
                                           Turn{"Zero", "Curg=0\r\n", 1},
                                           Turn{"Missing", "", 1},
                                           Turn{"Negative", "Curg=-2\r\n", 1},
                                           Turn{"BeyondCount", "Curg=4\r\n", 1},
                                           Turn{"BeyondEight", "Curg=9\r\n", 1},
                                           Turn{"Rounded", "Curg=2.5\r\n", 2}),
                         ByName());

TEST_F(RaceFileFixture, TurnOfAPlayerOutOfTheRaceIsShown) {
  // A stored turn of a player out of the race is kept, and the label names that player.
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=2\r\nN1=a\r\nN1A=1\r\nN2=b\r\nN2A=0\r\n");
  EXPECT_EQ(state.Curg, 2);
  EXPECT_EQ(window.Only({"lbl"}).back(), "lbl(Ходит игрок : b)");
}

struct Flag {
  const char* name;
  const char* line;
  bool alive;
};

class LoadFlag : public RaceFileFixture, public ::testing::WithParamInterface<Flag> {};

TEST_P(LoadFlag, AnyNumberButZeroIsInTheRace) {
  // Player 1 is in the race in every case, so only player 2's flag varies.
  Open(std::string("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1A=1\r\n") + GetParam().line);
  EXPECT_EQ(state.Gamers[2].Alive, GetParam().alive);
}

// The flag is read as a number and compared with zero without rounding: 0.3 and -1 count as in the
// race, while text that is no number and a missing line count as out. A lower-case key is found
// too.
INSTANTIATE_TEST_SUITE_P(Values, LoadFlag,
                         ::testing::Values(Flag{"One", "N2A=1\r\n", true},
                                           Flag{"Zero", "N2A=0\r\n", false},
                                           Flag{"Missing", "", false},
                                           Flag{"NotRounded", "N2A=0.3\r\n", true},
                                           Flag{"Negative", "N2A=-1\r\n", true},
                                           Flag{"Letters", "N2A=yes\r\n", false},
                                           Flag{"LowerCase", "n2a=1\r\n", true}),
                         ByName());

TEST_F(RaceFileFixture, EmptyOrMissingNameStaysEmpty) {
  // A key with nothing after "=" and a key that is absent both give an empty name.
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1=\r\nN1A=1\r\nN2A=1\r\n");
  EXPECT_EQ(state.Gamers[1].Name, "");
  EXPECT_EQ(state.Gamers[2].Name, "");
}

// A stored name is held to what a name box holds, 20 characters, however long it is in the
// file; a shorter one stays as it is.
struct LongName {
  const char* name;
  std::string stored;
  std::string loaded;
};

class LoadName : public RaceFileFixture, public ::testing::WithParamInterface<LongName> {};

TEST_P(LoadName, HeldToTwentyCharacters) {
  // Length counts characters, not code-page bytes: a million "ё" load as 20 of them.
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1=" + GetParam().stored +
       "\r\nN1A=1\r\nN2=b\r\nN2A=1\r\n");
  EXPECT_EQ(state.Gamers[1].Name, GetParam().loaded);
  // Player 2's name must still be read correctly after a very long line.
  EXPECT_EQ(state.Gamers[2].Name, "b");
}

// Joins piece times times; zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Blanks count as characters: the 21-character name of one blank, 18 x and two blanks keeps its
// leading blank and only one trailing blank. Five characters repeated two million times load as
// four repetitions, 20 characters.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LoadName,
    ::testing::Values(LongName{"Twenty", Repeat("a", 20), Repeat("a", 20)},
                      LongName{"TwentyOne", Repeat("a", 20) + "b", Repeat("a", 20)},
                      LongName{"CyrillicMegabyte", Repeat("ё", 1000000), Repeat("ё", 20)},
                      LongName{"BlanksKept", " " + Repeat("x", 18) + "  ", " " + Repeat("x", 18) + " "},
                      LongName{"TenMegabytes", Repeat("Бобёр", 2000000), Repeat("Бобёр", 4)}),
    ByName());

TEST_F(RaceFileFixture, NobodyInTheRaceStillLoads) {
  // With nobody in the race the load still gives no message and opens the window, but draws no
  // player's dot.
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1A=0\r\nN2A=0\r\n");
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(race.Window().open);
  EXPECT_TRUE(window.Only({"circle"}).empty()) << "no dot for a player out of the race";
}

// A value beyond its range anywhere in the file: the failure message, and nothing of the file
// reaches the race or the window. A race that was on stays exactly as it was.
struct Broken {
  const char* name;
  const char* lines;
};

// Not built on RaceFileFixture: each case builds its own Fixture twice, with and without a race
// on.
class LoadFailure : public ::testing::TestWithParam<Broken> {};

TEST_P(LoadFailure, LeavesTheRaceAsItWas) {
  TempFolder folder;
  const QString path = folder.Path("broken.rsv");
  WriteBytes(path, Cp1251(GetParam().lines));

  // The same broken file is loaded into a fresh state with no race and into one with a race set
  // up; the failure must leave both untouched.
  for (const bool raceOn : {false, true}) {
    SCOPED_TRACE(raceOn ? "race on" : "no race yet");
    Fixture f;
    f.state.GamerCount = 2;
    if (raceOn) f.Setup(3);
    const std::string before = Dump(f.state);
    const bool open = f.race.Window().open;
    OpenRaceFrom(f.race, f.window, path, LoadOptions{false, false});
    // The failure box is the only window call: no open, no bound message, no label.
    EXPECT_EQ(f.window.calls, std::vector<std::string>{kLoadFailedOverflow});
    EXPECT_EQ(Dump(f.state), before);
    EXPECT_EQ(f.race.Window().open, open);
  }
}

// Each value is beyond the type it is stored in: 70000, 40000, -32769 and 32768 beyond 16 bits,
// 2147483648 and -3e9 beyond 32 bits, 1e999 beyond even a double. In the last row MW=5 and MH=99
// would each give a bound message, yet only the failure appears, so every value is checked before
// any bound is applied.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadFailure,
    ::testing::Values(
        Broken{"Count", "[Save]\r\nMW=22\r\nMH=19\r\nNUM=70000\r\nCurg=1\r\n"},
        Broken{"Columns", "[Save]\r\nMW=40000\r\nMH=19\r\nNUM=2\r\n"},
        Broken{"Rows", "[Save]\r\nMW=22\r\nMH=-32769\r\nNUM=2\r\n"},
        Broken{"LastPlayersPosition",
               "[Save]\r\nMW=22\r\nMH=19\r\nNUM=3\r\nN3CY=2147483648\r\n"},
        Broken{"Velocity", "[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1CVX=-3e9\r\n"},
        Broken{"Flag", "[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN2A=1e999\r\n"},
        Broken{"TurnAfterEverythingElse",
               "[Save]\r\nMW=5\r\nMH=99\r\nNUM=2\r\nN1A=1\r\nN2A=1\r\nCurg=32768\r\n"}),
    ByName());

// A player beyond the count is never read, so its broken values do no harm.
TEST_F(RaceFileFixture, PlayersBeyondTheCountAreNotRead) {
  // Player 3's X would overflow, but NUM=2 means player 3 is never read.
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1A=1\r\nN2A=1\r\nN3CX=1e99\r\n");
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_EQ(state.GamerCount, 2);
}

// A race file that cannot be read, because the path names no ordinary file (a pipe or a folder
// swapped in after the existence check) or the file cannot be opened: the load failure with
// its cause at once, and nothing changes.
TEST(LoadRaceFailure, UnreadableFileIsTheLoadFailureWithItsCause) {
  TempFolder folder;
  const QString fifo = folder.Path("pipe.rsv");
  // A named pipe; encodeName gives the path in the file system's encoding.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString missing = folder.Path("gone.rsv");
  const QString dir = folder.Path("dir.rsv");
  // A folder carrying the race file extension.
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("dir.rsv")));
  const struct {
    QString path;
    std::string cause;
  } rows[] = {{fifo, "Путь указывает не на обычный файл"},
              {missing, "Не удалось открыть файл (" + std::string(std::strerror(ENOENT)) + ")"},
              {dir, "Путь указывает не на обычный файл"}};
  for (const auto& row : rows) {
    for (const bool raceOn : {false, true}) {
      SCOPED_TRACE(row.path.toStdString() + (raceOn ? " race on" : " no race yet"));
      Fixture f;
      f.state.GamerCount = 2;
      if (raceOn) f.Setup(3);
      const std::string before = Dump(f.state);
      const bool open = f.race.Window().open;
      f.window.Clear();
      try {
        // LoadRace is called directly, below the flow that shows boxes; it reports its failure by
        // throwing FileFailure.
        LoadRace(f.race, f.window, row.path, LoadOptions{});
        // Reached only if LoadRace returned without throwing.
        ADD_FAILURE() << "no failure";
      } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.Description().toStdString(), row.cause);
      }
      // The window was cleared before the call, so any call here came from LoadRace itself.
      EXPECT_TRUE(f.window.calls.empty());
      EXPECT_EQ(Dump(f.state), before);
      EXPECT_EQ(f.race.Window().open, open);
    }
  }
}

// A race file its reader may not read: the open flow shows the load failure with the cause,
// and nothing changes. Root reads every file, so as root the load runs in a child process that
// has become the user "nobody".
TEST(LoadRaceFailure, FileThatMayNotBeReadShowsTheLoadFailure) {
  TempFolder folder;
  const QString path = folder.Path("closed.rsv");
  WriteBytes(path, "[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1A=1\r\nN2A=1\r\n");
  // Only write permission for the owner: nobody may read the file.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  // Others may pass through the folder but not list it, so a user without rights reaches the file
  // and is refused only by the file's own permissions.
  ASSERT_TRUE(QFile::setPermissions(folder.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ExeOther));
  // The lambda's returned string comes back as report, which is compared whole below.
  const std::string report = InChild([&]() -> std::string {
    // The group is changed first: once setuid has dropped root, the process could no longer change
    // its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      return std::string("skip cannot become nobody: ") + std::strerror(errno);
    Fixture f;
    f.state.GamerCount = 2;
    const std::string before = Dump(f.state);
    OpenRaceFrom(f.race, f.window, path, LoadOptions{});
    std::string out;
    // Each call on its own line, then two summary lines, so one comparison checks the calls, the
    // state and the window.
    for (const std::string& call : f.window.calls) out += call + "\n";
    out += Dump(f.state) == before ? "state unchanged\n" : "state changed\n";
    out += f.race.Window().open ? "window open\n" : "window closed\n";
    return out;
  });
  // rfind from position 0 tests whether the report begins with "skip "; the rest is the reason
  // shown.
  if (report.rfind("skip ", 0) == 0) GTEST_SKIP() << report.substr(5);
  // The cause carries the system's text for EACCES.
  EXPECT_EQ(report, "msg(critical,ok,Ошибка при загрузке файла.\r\n\r\nОписание ошибки: "
                    "Не удалось открыть файл (" + std::string(std::strerror(EACCES)) + "))\n"
                    "state unchanged\nwindow closed\n");
}

// ------------------------------------------------------------------ the flows

class Dialogs final : public FileDialogs {
 public:
  // The path both dialogs return; left unset, the flows stop after the dialog, as the two
  // cancelled tests rely on.
  QString answer;
  // Each dialog shown, as "open" or "save", in order.
  std::vector<std::string> shown;
  // The arguments of the last dialog shown, overwritten on every call.
  QObject* owner = nullptr;
  QList<FileFilter> filter;
  QString title;
  QString extension;

  QString ShowOpen(QObject* o, const QList<FileFilter>& f, const QString& t,
                   const QString& e) override {
    return Record("open", o, f, t, e);
  }
  QString ShowSave(QObject* o, const QList<FileFilter>& f, const QString& t,
                   const QString& e) override {
    return Record("save", o, f, t, e);
  }

 private:
  // Stores the kind and the arguments, then returns the preset answer.
  QString Record(const char* kind, QObject* o, const QList<FileFilter>& f, const QString& t,
                 const QString& e) {
    shown.emplace_back(kind);
    owner = o;
    filter = f;
    title = t;
    extension = e;
    return answer;
  }
};

// Adds the recording dialogs and a QObject passed to the flows as the dialogs' owner.
struct FlowFixture : RaceFileFixture {
  Dialogs dialogs;
  QObject optionsWindow;
};

// Both flows must pass the given owner, a race file filter followed by an all-files filter, the
// same title and the default extension; ASSERT_EQ here returns only from this helper.
void ExpectRaceDialog(const Dialogs& d, const QObject* owner) {
  EXPECT_EQ(d.owner, owner);
  ASSERT_EQ(d.filter.size(), 2);
  EXPECT_EQ(d.filter[0].description, Q("Файл с играми (*.rsv)"));
  EXPECT_EQ(d.filter[0].pattern, QStringLiteral("*.rsv"));
  EXPECT_EQ(d.filter[1].description, Q("Все файлы"));
  EXPECT_EQ(d.filter[1].pattern, QStringLiteral("*.*"));
  EXPECT_EQ(d.title, Q("Загрузка игры"));
  EXPECT_EQ(d.extension, QStringLiteral("*.rsv"));
}

TEST_F(FlowFixture, SaveDialogCancelledDoesNothing) {
  // Only the save dialog is shown, and with no answer the flow makes no window call.
  SaveRaceAs(state, window, dialogs, &optionsWindow);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"save"});
  ExpectRaceDialog(dialogs, &optionsWindow);
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(FlowFixture, OpenDialogCancelledDoesNothing) {
  OpenRace(race, window, dialogs, &optionsWindow, {});
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"open"});
  ExpectRaceDialog(dialogs, &optionsWindow);
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(FlowFixture, SaveThroughTheDialog) {
  state.GamerCount = 2;
  dialogs.answer = folder.Path("chosen.rsv");
  SaveRaceAs(state, window, dialogs, &optionsWindow);
  // The state was never sized, so the file starts with MW=0 under the path the dialog returned.
  EXPECT_TRUE(ReadBytes(dialogs.answer).startsWith("[Save]\r\nMW=0\r\n"));
  EXPECT_TRUE(window.Messages().empty());
}

TEST_F(FlowFixture, OpenThroughTheDialog) {
  dialogs.answer = DataPath("race/two_after_one_move.rsv");
  // With the options swapped from the round trip, XOn comes out true and SelTargOn false.
  OpenRace(race, window, dialogs, &optionsWindow, LoadOptions{true, false});
  EXPECT_EQ(state.Gamers[2].Name, "Пончик");
  EXPECT_TRUE(state.XOn);
  EXPECT_FALSE(state.SelTargOn);
}

struct Extension {
  const char* name;
  const char* file;
  bool accepted;
};

class ExtensionCheck : public FlowFixture, public ::testing::WithParamInterface<Extension> {};

TEST_P(ExtensionCheck, OnlyRsvInAnyCase) {
  const QString path = folder.Path(GetParam().file);
  // The same exclamation box is expected from both save and open for a refused name.
  const std::string refused = "msg(exclamation,ok,Имя файла должно иметь расширение .RSV!)";

  // The save either writes the file or refuses and leaves no file.
  SaveRaceTo(state, window, path);
  EXPECT_EQ(QFileInfo::exists(path), GetParam().accepted);
  if (!GetParam().accepted) {
    EXPECT_EQ(window.calls, std::vector<std::string>{refused});
  }

  window.Clear();
  // Removing the file makes an accepted name a missing file, which gets the "does not exist" box,
  // while a refused name gets the extension box again, so the extension is checked before
  // existence.
  QFile::remove(path);
  OpenRaceFrom(race, window, path, {});
  EXPECT_EQ(window.Only({"msg"}),
            std::vector<std::string>{GetParam().accepted
                                         ? "msg(critical,ok,Файл не существует!)"
                                         : refused});
}

// The check ignores case and looks only at the last extension: ".rsv" alone passes, "game.rsv.bak"
// and "gamersv" do not.
INSTANTIATE_TEST_SUITE_P(Names, ExtensionCheck,
                         ::testing::Values(Extension{"Lower", "game.rsv", true},
                                           Extension{"Upper", "game.RSV", true},
                                           Extension{"Mixed", "game.RsV", true},
                                           Extension{"OnlyExtension", ".rsv", true},
                                           Extension{"Backup", "game.rsv.bak", false},
                                           Extension{"None", "game", false},
                                           Extension{"WithoutPoint", "gamersv", false},
                                           Extension{"Other", "game.txt", false}),
                         ByName());

TEST_F(FlowFixture, OverwriteAnsweredNoLeavesTheFile) {
  const QString path = folder.Path("taken.rsv");
  WriteBytes(path, "old");
  // The recorder answers the yes/no question with No.
  window.answers = {Answer::No};
  SaveRaceTo(state, window, path);
  EXPECT_EQ(window.calls, std::vector<std::string>{
                              "msg(information,yesno,Файл уже существует. Перезаписать?)"});
  // The old content stays byte for byte.
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
}

TEST_F(FlowFixture, OverwriteAnsweredYesReplacesTheFileWhole) {
  const QString path = folder.Path("taken.rsv");
  // The old file is far longer than the race text, so leftover bytes would show if the file were
  // not truncated.
  WriteBytes(path, QByteArray(10000, 'o'));
  window.answers = {Answer::Yes};
  state.GamerCount = 2;
  SaveRaceTo(state, window, path);
  // RaceToText has no closing empty line; the saved file adds one CR LF after the text.
  EXPECT_EQ(ReadBytes(path), Cp1251(RaceToText(state).toStdString() + "\r\n"));
}

TEST_F(FlowFixture, FailedWriteIsReportedOnce) {
  // The folder "missing" is never made, so the write fails.
  const QString path = folder.Path("missing/game.rsv");
  SaveRaceTo(state, window, path);
  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 1U);
  // The entry begins with the box title and the write failure text joined by "|"; only the
  // beginning is checked because the rest carries the system's cause.
  EXPECT_EQ(messages[0].rfind("Запись файла|Ошибка при записи файла:", 0), 0U);
}

// A pipe under the chosen name is no file to overwrite: no question, the write message, and
// the pipe stays a pipe.
TEST_F(FlowFixture, SavingOverAPipeShowsTheWriteMessage) {
  const QString path = folder.Path("pipe.rsv");
  const QByteArray native = QFile::encodeName(path);
  ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
  SaveRaceTo(state, window, path);
  const auto messages = window.Messages();
  ASSERT_EQ(messages.size(), 1U);
  // The message names the path and ends with its cause, and no overwrite question comes before it.
  EXPECT_EQ(messages[0], "Запись файла|Ошибка при записи файла:" + path.toStdString() +
                             ". Возможно, имя неверное или текст слишком большой.\r\n\r\n"
                             "Путь указывает не на обычный файл");
  struct stat info {};
  // lstat, not stat, so the check looks at the pipe itself.
  ASSERT_EQ(::lstat(native.constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A name too long for the file system: the search for the file fails before any reading or
// writing, and the box says which of the two failed.
struct FailedSearch {
  const char* name;
  bool saving;
  const char* box;  // how the message box begins
};

class FailedSearchFlow : public FlowFixture, public ::testing::WithParamInterface<FailedSearch> {};

TEST_P(FailedSearchFlow, ShowsTheFailureOfItsFlow) {
  // 300 characters plus ".rsv" exceed the 255-byte limit on one name that common Linux file
  // systems set.
  const QString path = folder.Path(std::string(300, 'a') + ".rsv");
  if (GetParam().saving)
    SaveRaceTo(state, window, path);
  else
    OpenRaceFrom(race, window, path, {});
  const auto boxes = window.Only({"msg"});
  ASSERT_EQ(boxes.size(), 1U);
  // Only the box's beginning is fixed; the description after it comes from the system.
  EXPECT_EQ(boxes[0].rfind(GetParam().box, 0), 0U);
  if (!GetParam().saving) {
    EXPECT_FALSE(race.Window().open) << "no race opens";
  }
}

// The lambda names each case from its name field.
INSTANTIATE_TEST_SUITE_P(
    Flows, FailedSearchFlow,
    ::testing::Values(
        FailedSearch{"WhileSaving", true,
                     "msg(critical,ok,Ошибка при сохранении файла.\r\n\r\nОписание ошибки: "},
        FailedSearch{"WhileOpening", false,
                     "msg(critical,ok,Ошибка при загрузке файла.\r\n\r\nОписание ошибки: "}),
    [](const auto& row) { return std::string(row.param.name); });

// A pipe or a device under the chosen name is there, but is no race file: the load failure
// with that cause, not "Файл не существует!", and the pipe is never waited on.
TEST_F(FlowFixture, OpeningAPipeOrADeviceIsTheLoadFailure) {
  const QString fifo = folder.Path("pipe.rsv");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = folder.Path("null.rsv");
  // A symbolic link to /dev/null, a character device: it exists but is no regular file.
  ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(device).constData()), 0);
  // Opening a pipe for reading with no writer blocks, so a load that read it would hang this test.
  for (const QString& path : {fifo, device}) {
    SCOPED_TRACE(path.toStdString());
    window.Clear();
    OpenRaceFrom(race, window, path, {});
    EXPECT_EQ(window.calls,
              std::vector<std::string>{"msg(critical,ok,Ошибка при загрузке файла.\r\n\r\n"
                                       "Описание ошибки: Путь указывает не на обычный файл)"});
    EXPECT_FALSE(race.Window().open);
  }
}

// A folder, unlike a pipe, is reported by the open flow as a missing file, though LoadRace called
// directly reports it as no ordinary file.
TEST_F(FlowFixture, OpeningAFolderSaysItDoesNotExist) {
  ASSERT_TRUE(QDir(folder.Root()).mkdir(QStringLiteral("dir.rsv")));
  OpenRaceFrom(race, window, folder.Path("dir.rsv"), {});
  EXPECT_EQ(window.calls, std::vector<std::string>{"msg(critical,ok,Файл не существует!)"});
}

TEST_F(FlowFixture, CountBeyondSixteenBitsFromTheSample) {
  // The stored sample holds NUM=70000, beyond 16 bits: only the overflow box, and no race window
  // opens.
  OpenRaceFrom(race, window, DataPath("race/num_70000.rsv"), {});
  EXPECT_EQ(window.calls, std::vector<std::string>{kLoadFailedOverflow});
  EXPECT_FALSE(race.Window().open);
}

}  // namespace
}  // namespace shm::test
