/*
 * Checks starting a new race through Race::NewRace on a Fixture, whose RecordingWindow logs every
 * window call as text. The board-size table runs the column and row checks against the window's
 * outer size. Other tests check which settings reach RaceState even when the start is refused, and
 * how the magnet field rectangle is sized and hatched. Each test reads back the recorded calls,
 * the returned BeginRaceResult and RaceState.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "recording_window.h"

namespace shm::test {
namespace {

// One start attempt: the typed board, whether the whole screen is asked for, and the window's
// outer size in twips. It then holds either the single refusal message or the board size that must
// be accepted.
struct SizeCase {
  const char* name;
  std::int16_t columns, rows;
  // With maxMap the typed boxes are ignored and the bounds become the size: 63 x 43 for a 19200 x
  // 14400 window, and 50 x 15 for 15150 x 6000.
  bool maxMap;
  int outerW, outerH;
  const char* message;  // nullptr when the race starts
  int mw, mh;           // the accepted size
};

class BoardSize : public ::testing::TestWithParam<SizeCase> {};

// A refused start must show exactly one message, make no show or options call and leave the race
// window open. An accepted one must return the size and store it as MW and MH.
TEST_P(BoardSize, ChecksInTheirOrder) {
  const SizeCase& c = GetParam();
  Fixture f;
  f.window.outer = {c.outerW, c.outerH};
  NewRaceSettings s;
  s.columns = c.columns;
  s.rows = c.rows;
  s.maxMap = c.maxMap;
  const BeginRaceResult r = f.race.NewRace(s);
  // Columns are checked before rows, so 99 x 99 and the empty 0 x 0 are both refused on columns.
  // The minimums are 11 columns and 10 rows. Against the 49.5 bound, 49 columns pass and 50 fail.
  if (c.message) {
    EXPECT_FALSE(r.started);
    EXPECT_EQ(f.window.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(f.window.Only({"show", "options"}).empty()) << "nothing started";
    EXPECT_TRUE(f.race.Window().open) << "the race window exists, hidden";
  } else {
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.columns, c.mw);
    EXPECT_EQ(r.rows, c.mh);
    EXPECT_EQ(f.state.MW, c.mw);
    EXPECT_EQ(f.state.MH, c.mh);
  }
}

// An outer size of 15150 x 6000 twips: 50.5 steps wide, bounds 49.5 columns and 15 rows.
INSTANTIATE_TEST_SUITE_P(
    Checks, BoardSize,
    ::testing::Values(
        SizeCase{"designed", 22, 19, false, 19200, 14400, nullptr, 22, 19},
        SizeCase{"ten_columns", 10, 19, false, 19200, 14400, "Количество столбцов слишком мало!", 0, 0},
        SizeCase{"eleven_columns", 11, 10, false, 19200, 14400, nullptr, 11, 10},
        SizeCase{"nine_rows", 22, 9, false, 19200, 14400, "Количество строк слишком мало!", 0, 0},
        SizeCase{"empty_boxes_read_zero", 0, 0, false, 19200, 14400,
                 "Количество столбцов слишком мало!", 0, 0},
        SizeCase{"both_wrong_columns_first", 99, 99, false, 19200, 14400,
                 "Количество столбцов слишком велико!", 0, 0},
        SizeCase{"columns_at_unrounded_bound", 49, 15, false, 15150, 6000, nullptr, 49, 15},
        SizeCase{"columns_past_bound", 50, 15, false, 15150, 6000,
                 "Количество столбцов слишком велико!", 0, 0},
        SizeCase{"rows_past_bound", 22, 16, false, 15150, 6000, "Количество строк слишком велико!", 0, 0},
        // 49.5 rounds to the even 50: the whole screen may pass the typed bound by half a step.
        SizeCase{"whole_screen_half_to_even", 3, 3, true, 15150, 6000, nullptr, 50, 15},
        SizeCase{"whole_screen_ignores_boxes", 0, 0, true, 19200, 14400, nullptr, 63, 43}),
    [](const auto& row) { return std::string(row.param.name); });

// Only slots 1 to 5 take names. An empty box gets the numbered default, while a box of blanks is
// kept, and slot 6 keeps its old name. All eight slots become people, the flags are copied, Placed
// is set and player 1 moves first.
TEST(NewRace, CopiesCountNamesAndFlagsWithTheDefaultNameFallback) {
  Fixture f;
  NewRaceSettings s;
  s.gamerCount = 5;
  s.names = {"Зяблик", "   ", "", "Бобёр", "Кексик", "Ёжик", "", ""};
  s.xOn = false;
  s.selTargOn = false;
  s.soundOn = false;
  s.magnitOn = false;
  s.advOn = true;
  f.state.Gamers[6].Name = "kept";
  f.race.NewRace(s);
  EXPECT_EQ(f.state.GamerCount, 5);
  EXPECT_EQ(f.state.Gamers[1].Name, "Зяблик");
  EXPECT_EQ(f.state.Gamers[2].Name, "   ") << "blanks are a name";
  EXPECT_EQ(f.state.Gamers[3].Name, "Игрок 3");
  EXPECT_EQ(f.state.Gamers[5].Name, "Кексик");
  EXPECT_EQ(f.state.Gamers[6].Name, "kept");
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(f.state.Gamers[i].Computer, 0) << "people play every slot";
  EXPECT_FALSE(f.state.XOn);
  EXPECT_FALSE(f.state.SelTargOn);
  EXPECT_FALSE(f.state.SoundOn);
  EXPECT_FALSE(f.state.MagnitOn);
  EXPECT_TRUE(f.state.AdvOn);
  EXPECT_TRUE(f.state.Placed);
  EXPECT_EQ(f.state.Curg, 1);
  EXPECT_THAT(f.window.Only({"open", "options", "show", "labels"}),
              ::testing::ElementsAre("open()", "options(0)", "show()", "labels()"));
}

// Five columns refuse the start, yet the count, slot 4's default name and the sound flag are
// already stored; only MW keeps its earlier 30.
TEST(NewRace, RefusedStartHasAlreadyCopiedCountNamesAndFlags) {
  Fixture f;
  NewRaceSettings s;
  s.gamerCount = 4;
  s.columns = 5;
  s.soundOn = false;
  f.state.MW = 30;
  f.race.NewRace(s);
  EXPECT_EQ(f.state.GamerCount, 4);
  EXPECT_EQ(f.state.Gamers[4].Name, "Игрок 4");
  EXPECT_FALSE(f.state.SoundOn);
  EXPECT_EQ(f.state.MW, 30) << "the board size is not touched";
}

// Without hatching the field is a plain frame whatever VertMagnit says. Small fields are 1200 x
// 2400 at (2700, 1500); large ones are 3600 x 3000 at (1500, 1200), hatched by VertMagnit.
struct FieldCase {
  const char* name;
  bool big, vert, hatch;
  const char* field;
};

class FieldLook : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldLook, SizeAndHatchAppliedOnce) {
  const FieldCase& c = GetParam();
  Fixture f;
  f.state.BigMagnit = c.big;
  f.state.VertMagnit = c.vert;
  f.state.HatchMagnit = c.hatch;
  NewRaceSettings s;
  s.columns = 5;  // refused first: the field is not sized by a refused start
  f.race.NewRace(s);
  s.columns = 22;
  f.race.NewRace(s);
  EXPECT_THAT(f.window.Only({"field"}), ::testing::ElementsAre(c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, FieldLook,
    ::testing::Values(FieldCase{"small_frame", false, false, false, "field(2700,1500,1200,2400,frame)"},
                      FieldCase{"small_vertical_unhatched", false, true, false, "field(2700,1500,1200,2400,frame)"},
                      FieldCase{"large_hatched", true, false, true, "field(1500,1200,3600,3000,horizontal)"},
                      FieldCase{"large_vertical_hatched", true, true, true, "field(1500,1200,3600,3000,vertical)"}),
    [](const auto& row) { return std::string(row.param.name); });

// Starting again and again in a window that still shows a race sizes the designed frame each
// time: the large field stays 3600 by 3000 and its sums never grow (900,000 starts once
// overflowed the width).
TEST(NewRaceField, StartingAgainKeepsTheLargeFieldItsSize) {
  // Hatching is turned off after the first start, and the fourth start uses the small field, which
  // must come back as 1200 x 2400.
  Fixture f;
  f.state.BigMagnit = true;
  f.state.HatchMagnit = true;
  NewRaceSettings s;
  s.xOn = false;
  f.race.NewRace(s);
  f.state.HatchMagnit = false;
  f.race.NewRace(s);
  f.race.NewRace(s);
  EXPECT_THAT(f.window.Only({"field"}),
              ::testing::ElementsAre("field(1500,1200,3600,3000,horizontal)",
                                     "field(1500,1200,3600,3000,frame)",
                                     "field(1500,1200,3600,3000,frame)"));
  f.state.BigMagnit = false;
  f.race.NewRace(s);
  EXPECT_EQ(f.race.Window().field.width, 1200);
  EXPECT_EQ(f.race.Window().field.height, 2400);
}

}  // namespace
}  // namespace shm::test
