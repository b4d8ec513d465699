// The race file's key for a player the computer plays, N<i>Computer=<level>: written only for
// such players, read back, and harmless to everything else in the file.
#include <gtest/gtest.h>

#include <string>

#include "engine/recording_window.h"
#include "file_helpers.h"
#include "files/race_file.h"

namespace shm::test {
namespace {

// Each test gets a temporary folder and a two-player race drawing to a recording window; Open and
// the tests load files into that race.
struct ComputerKeyFixture : ::testing::Test {
  TempFolder folder;
  RaceState state;
  RecordingWindow window;
  Race race{state, window};

  // Two players, matching the NUM=2 that the hand-written files below declare.
  ComputerKeyFixture() { state.GamerCount = 2; }

  // Four players on the designed board; slots 2 and 4 played by the computer at 2 and 3.
  static RaceState Mixed() {
    RaceState s;
    s.MW = 22;
    s.MH = 19;
    s.GamerCount = 4;
    s.Curg = 2;
    for (int i = 1; i <= 4; ++i) {
      Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
      g.Name = "Игрок " + std::to_string(i);
      g.Alive = i != 3;
      // Slot i stands at x = 300 × i, so slot 4 is at 1200, which the load is later checked
      // against.
      g.CX = 300 * i;
      g.CY = 600;
      g.CVX = 300;
      // Slot 2 gets level 2 and slot 4 gets level 3; 0 marks a person.
      g.Computer = static_cast<std::int16_t>(i == 2 ? 2 : i == 4 ? 3 : 0);
    }
    return s;
  }

  // Writes the lines in the code page as race.rsv and opens that file into the fixture's race.
  void Open(const std::string& lines, LoadOptions options = {}) {
    const QString path = folder.Path("race.rsv");
    WriteBytes(path, Cp1251(lines));
    OpenRaceFrom(race, window, path, options);
  }
};

TEST_F(ComputerKeyFixture, WrittenAfterItsPlayersFlagAndReadBack) {
  const RaceState saved = Mixed();
  const QString text = RaceToText(saved);
  // The key follows its slot's alive flag and comes before the next slot's name, and the last
  // slot's key comes before the first coordinate. People's slots get no key.
  EXPECT_TRUE(text.contains(QStringLiteral("N2A=1\r\nN2Computer=2\r\nN3=")));
  EXPECT_TRUE(text.contains(QStringLiteral("N4A=1\r\nN4Computer=3\r\nN1CX=")));
  EXPECT_FALSE(text.contains(QStringLiteral("N1Computer")));
  EXPECT_FALSE(text.contains(QStringLiteral("N3Computer")));

  const QString path = folder.Path("mixed.rsv");
  SaveRaceTo(saved, window, path);
  // The file has no key for slot 1, so this leftover level from the race before must be cleared by
  // the load.
  state.Gamers[1].Computer = 3;  // the race before: slot 1 was the computer's
  OpenRaceFrom(race, window, path, LoadOptions{});
  ASSERT_TRUE(window.Messages().empty());
  // Slots beyond the four in the file must also read as 0.
  for (std::size_t i = 1; i <= kMaxGamers; ++i) {
    SCOPED_TRACE(i);
    const std::int16_t level = i <= 4 ? saved.Gamers[i].Computer : std::int16_t{0};
    EXPECT_EQ(state.Gamers[i].Computer, level);
  }
  EXPECT_EQ(state.Gamers[3].Alive, false);
  EXPECT_EQ(state.Gamers[4].CX, 1200);

  // Saving the loaded race gives the same bytes, so the key round-trips exactly.
  const QString again = folder.Path("again.rsv");
  SaveRaceTo(state, window, again);
  EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

TEST_F(ComputerKeyFixture, RaceOfPeopleIsWrittenAsEver) {
  RaceState people = Mixed();
  for (auto& g : people.Gamers) g.Computer = 0;
  const QString text = RaceToText(people);
  EXPECT_FALSE(text.contains(QStringLiteral("Computer")));
  // Without keys the text has 29 line ends: six per player (name, flag and four coordinates) for
  // four players, plus five for the section header, MW, MH, NUM and Curg.
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 6 * 4 + 5);
}

// The other values of a file do not depend on the key being there.
TEST_F(ComputerKeyFixture, KeyChangesNothingElse) {
  const std::string common =
      "[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=2\r\nN1=А\r\nN1A=1\r\n";
  const std::string rest =
      "N2=Б\r\nN2A=1\r\nN1CX=0\r\nN1CY=0\r\nN1CVX=300\r\nN1CVY=0\r\nN2CX=6600\r\nN2CY=5700\r\n"
      "N2CVX=0\r\nN2CVY=-300\r\n";
  const QString with = folder.Path("with.rsv");
  const QString without = folder.Path("without.rsv");
  WriteBytes(with, Cp1251(common + "N1Computer=1\r\n" + rest));
  WriteBytes(without, Cp1251(common + rest));
  // The same file read with and without N1Computer=1 differs only in slot 1's level.
  const RaceFileValues a = ReadRaceFile(with);
  const RaceFileValues b = ReadRaceFile(without);
  EXPECT_EQ(a.gamers[1].computer, 1);
  EXPECT_EQ(b.gamers[1].computer, 0);
  EXPECT_EQ(a.mw, b.mw);
  EXPECT_EQ(a.curg, b.curg);
  for (std::size_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(a.gamers[i].name, b.gamers[i].name);
    EXPECT_EQ(a.gamers[i].alive, b.gamers[i].alive);
    EXPECT_EQ(a.gamers[i].cx, b.gamers[i].cx);
    EXPECT_EQ(a.gamers[i].cvy, b.gamers[i].cvy);
  }
}

struct LevelRow {
  const char* name;
  const char* value;
  int level;
};

class StoredLevel : public ComputerKeyFixture, public ::testing::WithParamInterface<LevelRow> {};

// Only levels such as 1 and 3 are taken. A value of 0, 4, a negative number, letters or nothing
// leaves slot 1 a person's, and slot 2, which has no key, stays 0.
TEST_P(StoredLevel, OnlyTheGamesLevelsMakeAComputer) {
  Open(std::string("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\nN1=А\r\nN1A=1\r\nN1Computer=") +
       GetParam().value + "\r\nN2=Б\r\nN2A=1\r\nN2CX=6600\r\nN2CY=5700\r\n");
  EXPECT_EQ(state.Gamers[1].Computer, GetParam().level);
  EXPECT_EQ(state.Gamers[2].Computer, 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredLevel,
                         ::testing::Values(LevelRow{"one", "1", 1}, LevelRow{"three", "3", 3},
                                           LevelRow{"zero_is_a_person", "0", 0},
                                           LevelRow{"four_is_no_level", "4", 0},
                                           LevelRow{"negative", "-2", 0},
                                           LevelRow{"not_a_number", "abc", 0},
                                           LevelRow{"empty", "", 0}),
                         ByName());

// The headless runner's "computer" command makes a slot the computer's whatever the file says.
TEST_F(ComputerKeyFixture, OptionsOverrideTheFile) {
  LoadOptions options;
  // As the checks show, index 1 of options.computer lands on slot 2, while slot 1 keeps the level
  // 3 from its file.
  options.computer[1] = 2;
  Open("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\nN1=А\r\nN1A=1\r\nN1Computer=3\r\nN2=Б\r\nN2A=1\r\n",
       options);
  EXPECT_EQ(state.Gamers[1].Computer, 3);
  EXPECT_EQ(state.Gamers[2].Computer, 2);
}

}  // namespace
}  // namespace shm::test
