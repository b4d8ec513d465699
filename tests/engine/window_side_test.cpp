/*
 * Checks what a Race asks of its window, with each request recorded as a call string: the grid,
 * start dots, the blink, the target frame, the labels and caption, clipboard copies and closing.
 * Each test builds a Fixture, sets race state fields, calls race methods and compares the recorded
 * calls, either whole or narrowed with Only, often after Clear has dropped what came before. A
 * parallel record of owners checks that a drawing names the player it belongs to rather than
 * leaving that to its colour.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "recording_window.h"

namespace shm::test {
namespace {

using ::testing::ElementsAre;

// With Setup's extra arguments 11 and 10 the grid is 11 vertical lines at x = 300, 600 … 3300 and
// 10 horizontal ones at y = 300 … 3000, 21 in all, and nothing is drawn along x = 0 or y = 0.
// Verticals span y 0 to 3000 (10 × 300) and horizontals span x 0 to 3300 (11 × 300); the last
// argument 8 is the grid's grey.
TEST(Setka, DrawsOneLinePerColumnAndRowAndNoneOnTheTopLeftEdges) {
  Fixture f;
  f.Setup(2, 11, 10);
  f.race.Setka();
  const auto lines = f.window.Only({"line"});
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines.front(), "line(300,0,300,3000,8)");
  EXPECT_EQ(lines[10], "line(3300,0,3300,3000,8)");
  EXPECT_EQ(lines[11], "line(0,300,3300,300,8)");
  EXPECT_EQ(lines.back(), "line(0,3000,3300,3000,8)");
  // The redraw starts by clearing the window, before any line is drawn.
  EXPECT_EQ(f.window.calls.front(), "cls()");
}

// A dead player's GamerStart records no call at all, so even the current-player labels stay as
// they were.
TEST(GamerStart, EliminatedPlayerDrawsNothingAndLeavesTheLabels) {
  Fixture f;
  f.Setup(2);
  f.state.Gamers[2].Alive = false;
  f.race.GamerStart(2);
  EXPECT_TRUE(f.window.calls.empty());
}

// Player 2's dot sits at 6600,5700, which is 22 and 19 steps of 300, drawn in colour 2 with radius
// 40. The labels still name P1, the current player, and not the player being drawn.
TEST(GamerStart, DrawsTheDotAndNamesTheCurrentPlayerWhoeverIsDrawn) {
  Fixture f;
  f.Setup(2);
  f.race.GamerStart(2);
  EXPECT_THAT(f.window.calls,
              ElementsAre("fillcolor(2)", "circle(6600,5700,40,2)", "lbl(Ходит игрок : P1)",
                          "lblMes(P1 забивает на всех!)"));
}

// After FLoad the current player's dot at 0,0 blinks: one tick fills it white (15) with rim 1, the
// next fills it with its own colour 1 and a red rim 4, and the third is white again.
TEST(Blink, FirstTickAfterFLoadIsWhiteThenColouredWithRedRim) {
  Fixture f;
  f.Setup(2);
  f.state.MagnitOn = false;
  f.race.FLoad();
  // Drops FLoad's own drawing so that only the ticks are compared.
  f.window.Clear();
  f.race.BlinkTick();
  f.race.BlinkTick();
  f.race.BlinkTick();
  EXPECT_THAT(f.window.calls,
              ElementsAre("fillcolor(15)", "circle(0,0,40,1)", "fillcolor(1)", "circle(0,0,40,4)",
                          "fillcolor(15)", "circle(0,0,40,1)"));
}

// Every drawing call says whose mark it draws, so the window never guesses it from a colour:
// the grid is grey like player 8, the blink's rim red like player 4.
struct OwnerCase {
  const char* name;
  int player;         // the player drawn (current player for the blink)
  int blinkTicks;     // 0: a start dot; 1 or 2: blink ticks after FLoad; -1: a move by key 3
  // Expected owner of each recorded drawing, in order, as "kind player", where 0 means nobody.
  std::vector<std::string> owners;
};

class Owners : public ::testing::TestWithParam<OwnerCase> {};

// Eight players, so that both player 8's grey and player 4's red belong to someone in the race.
TEST_P(Owners, EachDrawingNamesItsPlayer) {
  const OwnerCase& c = GetParam();
  Fixture f;
  f.Setup(8);
  f.state.MagnitOn = false;
  f.state.Curg = static_cast<std::int16_t>(c.player);
  if (c.blinkTicks > 0) {
    f.race.FLoad();
    // Set again after FLoad so the ticks blink c.player's dot, whatever FLoad left in Curg.
    f.state.Curg = static_cast<std::int16_t>(c.player);
    f.window.Clear();
    for (int i = 0; i < c.blinkTicks; ++i) f.race.BlinkTick();
    // For two ticks the first tick's two owners (the white phase) are dropped, leaving only the
    // coloured phase and its rim.
    if (c.blinkTicks == 2) f.window.owners.erase(f.window.owners.begin(), f.window.owners.begin() + 2);
  } else if (c.blinkTicks < 0) {
    // A move by key 3 with velocity 300,-300 records a white ring owned by nobody, then the
    // player's fill, dot and trace line.
    f.race.SelTarget(c.player, 300, -300);
  } else {
    f.race.GamerStart(c.player);
  }
  EXPECT_EQ(f.window.owners, c.owners);
}

// In BlinkRimIsNobodys the red rim 4 is drawn on player 2's dot, so it belongs to nobody even
// though red is player 4's colour; only when player 4 blinks is the rim theirs.
INSTANTIATE_TEST_SUITE_P(
    Tables, Owners,
    ::testing::Values(
        OwnerCase{"StartDotOfTheGreyPlayer", 8, 0, {"fill 8", "dot 8"}},
        OwnerCase{"MoveLeavesANobodysWhiteRing", 8, -1, {"dot 0", "fill 8", "dot 8", "line 8"}},
        OwnerCase{"BlinkWhitePhase", 2, 1, {"fill 0", "blink 2"}},
        OwnerCase{"BlinkRimIsNobodys", 2, 2, {"fill 2", "blink 0"}},
        OwnerCase{"BlinkRimOnTheRedPlayersDotIsTheirs", 4, 2, {"fill 4", "blink 4"}}),
    [](const auto& row) { return std::string(row.param.name); });

// All 21 grid lines belong to nobody, although their colour 8 matches player 8, who is in this
// eight-player race.
TEST(Setka, TheGridIsNobodys) {
  Fixture f;
  f.Setup(8, 11, 10);
  f.race.Setka();
  ASSERT_EQ(f.window.owners.size(), 21u);
  for (const std::string& o : f.window.owners) EXPECT_EQ(o, "line 0");
}

// Without FLoad the blink and pause timers are stopped, so their ticks neither draw nor label
// anything.
TEST(Blink, TicksOfAStoppedTimerDoNothing) {
  Fixture f;
  f.Setup(2);
  f.race.BlinkTick();
  f.race.PauseTick();
  EXPECT_TRUE(f.window.calls.empty());
}

// Player 1 at 900,600 with velocity 300,-300 reaches the node 1200,300, and the frame call gives
// that node less 300 on each axis, 900,0, just as targ(-300,-300) does for a dot at rest at 0,0 in
// the FLoad test. With SelTargOn false ShowTarg records nothing, while HideTarg still records
// hidetarg().
TEST(TargetFrame, CentredOnTheNodeReachedByKeepingTheVelocity) {
  Fixture f;
  f.Setup(2);
  f.state.SelTargOn = true;
  f.state.Gamers[1].CX = 900;
  f.state.Gamers[1].CY = 600;
  f.state.Gamers[1].CVX = 300;
  f.state.Gamers[1].CVY = -300;
  f.race.ShowTarg(1);
  f.race.HideTarg();
  f.state.SelTargOn = false;
  f.race.ShowTarg(1);
  f.race.HideTarg();
  EXPECT_THAT(f.window.calls, ElementsAre("targ(900,0)", "hidetarg()", "hidetarg()"));
}

// The survivors label and the caption are kept between turns: they must still follow a death
// in the race and the names of every race that begins or is loaded in the same window.
TEST(UpdateG, SurvivorsFollowDeathsAndTheNamesOfEachLoadedRace) {
  Fixture f;
  f.Setup(3);
  f.state.MagnitOn = false;
  // Gives the latest call of one operation, or "none" when there was no such call.
  const auto last = [&f](const std::string& op) {
    const auto calls = f.window.Only({op});
    return calls.empty() ? std::string("none") : calls.back();
  };
  f.race.FLoad();
  EXPECT_EQ(last("lblPovr"), "lblPovr(P1; P2; P3; )");
  EXPECT_EQ(last("caption"),
            "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 3, число погибших: 0)");

  f.race.KeyPress('4');  // P1 at rest in the top left corner steps off the board
  // Losing P1 removes it from the survivors label and moves one count from playing to dead, so 3
  // and 0 become 2 and 1.
  EXPECT_EQ(last("lblPovr"), "lblPovr(P2; P3; )");
  EXPECT_EQ(last("caption"),
            "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 2, число погибших: 1)");

  // Another race with other names and the same players alive, as a load leaves them.
  f.race.ResetRace();
  f.state.Gamers[2].Name = "Зяблик";
  f.state.Gamers[3].Name = "Ёжик";
  // P1 stays dead across ResetRace, as a load would leave it, so FLoad must list only the two
  // renamed players.
  f.state.Gamers[1].Alive = false;
  f.window.Clear();
  f.race.FLoad();
  EXPECT_EQ(last("lblPovr"), "lblPovr(Зяблик; Ёжик; )");
  // A turn later the label still carries the new names and not those of the first race.
  f.race.PauseTick();
  f.race.KeyPress('5');
  EXPECT_EQ(last("lblPovr"), "lblPovr(Зяблик; Ёжик; )");
}

// Grid lines are filtered out, since the Setka test covers them, and the rest must come in this
// order: labels, clear, field, label visibility, each player's start dot with its labels, blink
// start, target frame, survivors and caption. Player 2 sits at 3300,3000, the far corner of this
// grid, and FLoad also clears Locked.
TEST(FLoad, RaceBranchInItsOrder) {
  Fixture f;
  f.Setup(2, 11, 10);
  f.state.SelTargOn = true;
  f.state.MagnitOn = true;
  f.state.Locked = true;
  f.race.FLoad();
  auto calls = f.window.calls;
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("line(", 0) == 0; }),
              calls.end());
  EXPECT_THAT(calls,
              ElementsAre("labels()", "cls()", "field(900,300,1200,2400,frame)", "lblvisible(1)",
                          "fillcolor(1)", "circle(0,0,40,1)", "lbl(Ходит игрок : P1)",
                          "lblMes(P1 забивает на всех!)", "fillcolor(2)",
                          "circle(3300,3000,40,2)", "lbl(Ходит игрок : P1)",
                          "lblMes(P1 забивает на всех!)", "blink(1)", "targ(-300,-300)",
                          "lblPovr(P1; P2; )",
                          "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 2, "
                          "число погибших: 0)"));
  EXPECT_FALSE(f.state.Locked);
}

// Dead players 2 and 4 are left out and the rest are listed in index order, each followed by "; ".
// The two counts, 2 and 2, add up to the 4 players.
TEST(UpdateG, ListsLivePlayersInIndexOrderAndCountsAddUp) {
  Fixture f;
  f.Setup(4);
  f.state.Gamers[2].Alive = false;
  f.state.Gamers[4].Alive = false;
  f.race.UpdateG();
  EXPECT_THAT(f.window.calls,
              ElementsAre("lblPovr(P1; P3; )",
                          "caption(Quorvane® Шмякалки™2000 Professional - число играющих: 2, "
                          "число погибших: 2)"));
}

// After key 6 the race is locked. The first PauseTick hands the turn to P2 with its labels, its
// frame at 6600-300,5700-300 and a restarted blink, then unlocks the race; the second tick records
// nothing.
TEST(PauseTick, HandsTheTurnOverOnce) {
  Fixture f;
  f.Setup(2);
  f.state.SelTargOn = true;
  f.race.KeyPress('6');
  ASSERT_TRUE(f.state.Locked);
  f.window.Clear();
  f.race.PauseTick();
  f.race.PauseTick();  // ticks once per start
  EXPECT_THAT(f.window.calls,
              ElementsAre("pause(0)", "lbl(Ходит игрок : P2)", "lblMes(P2 забивает на всех!)",
                          "targ(6300,5400)", "blink(1)"));
  EXPECT_FALSE(f.state.Locked);
}

// The clipboard copy comes first, and its failure gives no message here. Then only live dots are
// redrawn: player 1 at 0,0 and player 3 at 0,5700, with player 2 being dead.
TEST(ClearTraces, CopiesThenRedrawsEveryLiveDot) {
  Fixture f;
  f.Setup(3);
  f.state.MagnitOn = false;
  f.state.Gamers[2].Alive = false;
  f.window.clipboardFails = true;  // ignored here
  f.race.ClearTraces();
  EXPECT_EQ(f.window.calls.front(), "clipboard()");
  EXPECT_THAT(f.window.Only({"circle", "msg"}),
              ElementsAre("circle(0,0,40,1)", "circle(0,5700,40,3)"));
}

// A successful copy shows nothing; a failed one shows a critical message whose text is followed by
// two CR LF pairs and the window's own failure description.
TEST(CopyToClipboard, ReportsAFailureWithItsDescription) {
  Fixture f;
  f.Setup(2);
  f.race.CopyToClipboard();
  EXPECT_TRUE(f.window.Messages().empty());
  f.window.clipboardFails = true;
  f.race.CopyToClipboard();
  EXPECT_THAT(f.window.Only({"msg"}),
              ElementsAre("msg(critical,ok,Ошибка при копировании поля в буффер обмена!\r\n\r\n"
                          "clipboard busy)"));
}

// Each case gives whether advanced messages are on, whether the clipboard fails, and the exact
// calls EndRace must record.
struct CloseCase {
  const char* name;
  bool advOn;
  bool clipboardFails;
  std::vector<std::string> calls;
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

// EndRace copies the field between busy(1) and busy(0), shows a result only when AdvOn is set,
// then brings back the options and closes. A second EndRace on the closed window records nothing.
TEST_P(Closing, PutsThePictureOnTheClipboardAndBringsBackTheOptions) {
  const CloseCase& c = GetParam();
  Fixture f;
  f.Setup(2);
  f.state.AdvOn = c.advOn;
  f.window.clipboardFails = c.clipboardFails;
  f.race.EndRace();
  EXPECT_EQ(f.window.calls, c.calls);
  EXPECT_FALSE(f.race.Window().open);
  f.window.Clear();
  f.race.EndRace();
  EXPECT_TRUE(f.window.calls.empty()) << "a closed window closes once";
}

// In the quiet case no message is shown, the advanced case reports success, and copy_failed
// reports the failure instead of success.
INSTANTIATE_TEST_SUITE_P(
    Cases, Closing,
    ::testing::Values(
        CloseCase{"quiet", false, false,
                  {"busy(1)", "clipboard()", "busy(0)", "options(1)", "close()"}},
        CloseCase{"advanced",
                  true,
                  false,
                  {"busy(1)", "clipboard()",
                   "msg(information,ok,Карта успешно занесена в буфер обмена.)", "busy(0)",
                   "options(1)", "close()"}},
        CloseCase{"copy_failed",
                  true,
                  true,
                  {"busy(1)", "clipboard()", "busy(0)",
                   "msg(information,ok,Ошибка при копировании поля в буфер обмена.)", "busy(0)",
                   "options(1)", "close()"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Answers are used in order: No keeps the window open and Yes closes it, and each call asks the
// same question first.
TEST(MenuClose, AsksFirstAndNoLeavesTheRace) {
  Fixture f;
  f.Setup(2);
  f.window.answers = {Answer::No, Answer::Yes};
  f.race.MenuClose();
  EXPECT_TRUE(f.race.Window().open);
  f.race.MenuClose();
  EXPECT_FALSE(f.race.Window().open);
  EXPECT_EQ(f.window.Messages(), (std::vector<std::string>{"Выйти из Зигзагов?", "Выйти из Зигзагов?"}));
  EXPECT_EQ(f.window.calls.front(), "msg(question,yesno,Выйти из Зигзагов?)");
}

// BigMagnit gives a field 3600 wide and 3000 high. After EndRace, the second NewRace gets a
// freshly created window, so the enlargement is applied once rather than on top of the first.
TEST(Window, ReopeningCreatesItAfreshWithItsDesignedValues) {
  Fixture f;
  f.state.BigMagnit = true;
  NewRaceSettings s;
  f.race.NewRace(s);
  EXPECT_EQ(f.race.Window().field.width, 3600);
  f.race.EndRace();
  f.race.NewRace(s);
  EXPECT_EQ(f.race.Window().field.width, 3600) << "enlarged once, on a fresh window";
  EXPECT_EQ(f.race.Window().field.height, 3000);
}

}  // namespace
}  // namespace shm::test
