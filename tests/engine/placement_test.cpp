/*
 * Exercises manual placement after a new race. The keypad moves a cursor over board nodes 300
 * twips apart, Enter places the current player on the cursor's node, and PlaceAt lets a click do
 * the same. Tests read the RecordingWindow's calls and messages and RaceState's Placed, Curg and
 * coordinates; a player not yet placed stands at -1. Further cases cover edge refusals, ticks and
 * loads meeting a placement in progress, and clicks during a computer's turn.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine/keys.h"
#include "recording_window.h"

namespace shm::test {
namespace {

using ::testing::ElementsAre;

// A new race of two players with manual placement, on the designed board.
void StartPlacement(Fixture& f, int count = 2) {
  NewRaceSettings s;
  s.gamerCount = count;
  s.manual = true;
  s.magnitOn = false;
  s.names = {"Зяблик", "Пончик", "Шуруп"};
  f.race.NewRace(s);
}

// The turn label is hidden first, then come the count message, the cursor, the first player's
// message and a caption naming that player. The cursor's left edge sits 150 twips, half a step,
// before node 0.
TEST(Placement, StartsWithTheTwoMessagesAndTheCursorAtTheCorner) {
  Fixture f;
  StartPlacement(f);
  EXPECT_THAT(f.window.Only({"msg", "cursorvisible", "lblvisible", "caption"}),
              ElementsAre("lblvisible(0)",
                          "msg(information,ok,Сейчас вам потребуется расставить 2 игроков. "
                          "Используйте для этого правую часть клавиатуры (стрелки - движение, "
                          "Enter-готово). Убедитесь, что NumLock включен.)",
                          "cursorvisible(1)",
                          "msg(information,ok,Сейчас вам потребуется выбрать позицию игрока: "
                          "Зяблик)",
                          "caption(Quorvane Зигзаги 2000 Шмякалки - расположение игрока: "
                          "Зяблик)"));
  EXPECT_FALSE(f.state.Placed);
  EXPECT_FALSE(f.state.Locked);
  EXPECT_EQ(f.state.Gamers[1].CX, -1);
  EXPECT_EQ(f.race.Window().cursorLeft, -150);
}

// Keys are keypad digits: 8 up, 7 up-left, 4 left, 6 right, 2 down. On 11 x 10, eleven moves right
// reach column 11 and ten down reach row 10, so one more in that direction must be refused.
struct EdgeCase {
  const char* name;
  std::vector<int> keys;  // moves before the refused one
  int refused;
};

class CursorEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CursorEdge, RefusesToLeaveTheBoard) {
  const EdgeCase& c = GetParam();
  Fixture f;
  NewRaceSettings s;
  s.manual = true;
  s.magnitOn = false;
  s.columns = 11;
  s.rows = 10;
  f.race.NewRace(s);
  for (int k : c.keys) f.race.KeyPress(k);
  const auto left = f.race.Window().cursorLeft;
  const auto top = f.race.Window().cursorTop;
  // Clearing first leaves only the refused key's calls: exactly one edge message, with the cursor
  // unmoved.
  f.window.Clear();
  f.race.KeyPress(c.refused);
  EXPECT_EQ(f.window.Messages(), std::vector<std::string>{"Однако, за границу нельзя вылезать!"});
  EXPECT_EQ(f.race.Window().cursorLeft, left);
  EXPECT_EQ(f.race.Window().cursorTop, top);
}

std::vector<int> Repeat(int key, int n) { return std::vector<int>(static_cast<std::size_t>(n), key); }

INSTANTIATE_TEST_SUITE_P(
    Board11x10, CursorEdge,
    ::testing::Values(EdgeCase{"up_from_corner", {}, '8'}, EdgeCase{"up_left_from_corner", {}, '7'},
                      EdgeCase{"left_from_corner", {}, '4'},
                      EdgeCase{"right_from_right_edge", Repeat('6', 11), '6'},
                      EdgeCase{"down_from_bottom_edge", Repeat('2', 10), '2'}),
    [](const auto& row) { return std::string(row.param.name); });

// Ten diagonal moves with 3 reach node (3000, 3000) on the last row, and one move right reaches
// column 11 at 3300; neither is refused.
TEST(Placement, CursorReachesTheFarCornerNode) {
  Fixture f;
  NewRaceSettings s;
  s.manual = true;
  s.magnitOn = false;
  s.columns = 11;
  s.rows = 10;
  f.race.NewRace(s);
  for (int i = 0; i < 10; ++i) f.race.KeyPress('3');
  f.race.KeyPress('6');
  EXPECT_EQ(f.race.Window().cursorLeft + 150, 3300);
  EXPECT_EQ(f.race.Window().cursorTop + 150, 3000);
  EXPECT_TRUE(f.window.Messages().size() == 2) << "only the two start messages";
}

// Key 5 moves nothing but stops the blink timer, hides the target and redraws the cursor in place.
// Enter (13) then draws player 1's dot in colour 1, sets the label and a remark, and hands the
// turn to player 2.
TEST(Placement, TwoPlayersInOrderThenTheRaceStartsWithPlayerOne) {
  Fixture f;
  StartPlacement(f);
  f.window.Clear();
  f.race.KeyPress('5');  // the cursor stays, no message
  EXPECT_THAT(f.window.calls, ElementsAre("blink(0)", "hidetarg()", "cursor(-150,-150)"));

  f.window.Clear();
  f.race.KeyPress(13);
  EXPECT_THAT(f.window.calls,
              ElementsAre("fillcolor(1)", "circle(0,0,40,1)", "lbl(Ходит игрок : Зяблик)",
                          "lblMes(Зяблик забивает на всех!)",
                          "msg(information,ok,Позиция игрока Зяблик определена.\r\n\r\nСейчас "
                          "надо будет выбрать позицию игрока: Пончик)",
                          "caption(Quorvane Зигзаги 2000 - расположение игрока: Пончик)"));
  EXPECT_EQ(f.state.Curg, 2);

  // Confirming on the same node names the player standing there and does not advance.
  f.window.Clear();
  f.race.KeyPress(13);
  EXPECT_THAT(f.window.calls, ElementsAre("msg(none,ok,Это место уже занято игроком : Зяблик)"));
  EXPECT_EQ(f.state.Curg, 2);

  // One diagonal move puts player 2 on (300, 300). Placing the last player starts the race: the
  // cursor hides, the label shows, Curg returns to 1 and the third logged call is a solid fill.
  f.race.KeyPress('3');
  f.window.Clear();
  f.race.KeyPress(13);
  EXPECT_THAT(f.window.Messages(), ElementsAre("Игроки расставлены."));
  EXPECT_TRUE(f.state.Placed);
  EXPECT_FALSE(f.state.Locked) << "FLoad has started the race";
  EXPECT_EQ(f.state.Curg, 1);
  EXPECT_EQ(f.state.Gamers[2].CX, 300);
  EXPECT_EQ(f.state.Gamers[2].CY, 300);
  EXPECT_THAT(f.window.Only({"cursorvisible", "lblvisible", "targ"}),
              ElementsAre("cursorvisible(0)", "lblvisible(1)", "targ(-300,-300)"));
  EXPECT_EQ(f.window.calls.at(2), "fillstyle(solid)");
}

TEST(Placement, PlayersMayStandInsideTheField) {
  Fixture f;
  NewRaceSettings s;
  s.manual = true;
  s.magnitOn = true;
  f.race.NewRace(s);
  for (int i = 0; i < 10; ++i) f.race.KeyPress('3');  // node (3000, 3000), in the field
  f.race.KeyPress(13);
  EXPECT_EQ(f.state.Gamers[1].CX, 3000);
  EXPECT_EQ(f.state.Gamers[1].CY, 3000);
}

// Only player 1 stands on the board, so clearing traces redraws one dot; players 2 and 3 at -1 are
// skipped.
TEST(Placement, ClearingTracesSkipsPlayersNotYetPlaced) {
  Fixture f;
  StartPlacement(f, 3);
  f.race.KeyPress(13);
  f.window.Clear();
  f.race.ClearTraces();
  EXPECT_THAT(f.window.Only({"circle"}), ElementsAre("circle(0,0,40,1)"));
}

// With or without a move pending in the running race, starting placement stops the pause and blink
// timers and hides the target, so later ticks draw nothing.
TEST(Placement, StartsQuietInAWindowStillRunningAnotherRace) {
  for (bool turnChangePending : {false, true}) {
    SCOPED_TRACE(turnChangePending);
    Fixture f;
    f.Setup(2);
    f.state.SelTargOn = true;
    f.race.FLoad();  // a race loaded from the options window: blink running, frame shown
    if (turnChangePending) f.race.KeyPress('5');
    f.window.Clear();
    StartPlacement(f);
    EXPECT_FALSE(f.race.Window().pauseRunning);
    EXPECT_FALSE(f.race.Window().blinkRunning);
    EXPECT_FALSE(f.race.Window().targVisible);
    f.window.Clear();
    f.race.BlinkTick();
    f.race.PauseTick();
    EXPECT_TRUE(f.window.calls.empty()) << "no tick draws a player who stands nowhere";
  }
}

// Setting Placed and calling ResetRace stand in for a load that interrupts placement; FLoad must
// then hide the cursor exactly once.
TEST(Placement, LoadingARaceMeanwhileHidesTheCursor) {
  Fixture f;
  StartPlacement(f);
  ASSERT_TRUE(f.race.Window().cursorVisible);
  f.state.Placed = true;  // what a load does before it starts the race
  f.race.ResetRace();
  f.window.Clear();
  f.race.FLoad();
  EXPECT_EQ(f.window.Only({"cursorvisible"}), std::vector<std::string>{"cursorvisible(0)"});
  EXPECT_FALSE(f.race.Window().cursorVisible);
}


// A click on the board while players are placed by hand, as the race window and a network room
// hand it to the rules: the cursor goes to the node as the keys would take it, a double click
// places the player there. Board 22 x 19, the cursor on node (0, 0).
struct ClickCase {
  const char* name;
  std::int64_t x, y;
  bool twice;
  std::int64_t cursorX, cursorY;  // the cursor's node after the click
  bool placed;                    // player 1 stands on the cursor's node, player 2 is next
  bool edgeMessage;
};

class PlacementClick : public ::testing::TestWithParam<ClickCase> {};

// A placing click puts player 1 on the cursor's node and hands the turn to player 2; otherwise
// player 1 stays at -1 and Curg stays 1.
TEST_P(PlacementClick, MovesTheCursorAsTheKeysWould) {
  const ClickCase& c = GetParam();
  Fixture f;
  StartPlacement(f);
  f.window.Clear();
  f.race.PlaceAt(c.x, c.y, c.twice);
  EXPECT_EQ(f.race.Window().CursorNodeX(), c.cursorX);
  EXPECT_EQ(f.race.Window().CursorNodeY(), c.cursorY);
  EXPECT_EQ(f.state.Gamers[1].CX, c.placed ? c.cursorX : -1);
  EXPECT_EQ(f.state.Gamers[1].CY, c.placed ? c.cursorY : -1);
  EXPECT_EQ(f.state.Curg, c.placed ? 2 : 1);
  const std::vector<std::string> messages = f.window.Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Однако, за границу нельзя вылезать!"),
            c.edgeMessage ? 1 : 0);
}

// 22 * 300 by 19 * 300 is the far corner and is accepted. 23 * 300 and 20 * 300 lie one step
// beyond, giving the edge message and leaving the cursor on (0, 0). (450, 300) falls between nodes
// and is ignored silently, even as a double click.
INSTANTIATE_TEST_SUITE_P(
    Board22x19, PlacementClick,
    ::testing::Values(
        ClickCase{"on_the_cursor", 0, 0, false, 0, 0, false, false},
        ClickCase{"two_nodes_right", 600, 0, false, 600, 0, false, false},
        ClickCase{"far_corner", 22 * 300, 19 * 300, false, 22 * 300, 19 * 300, false, false},
        ClickCase{"double_click_places", 600, 900, true, 600, 900, true, false},
        ClickCase{"double_click_on_the_cursor_places", 0, 0, true, 0, 0, true, false},
        ClickCase{"beyond_the_right_edge", 23 * 300, 0, false, 0, 0, false, true},
        ClickCase{"double_click_beyond_the_edge", 0, 20 * 300, true, 0, 0, false, true},
        ClickCase{"between_nodes", 450, 300, true, 0, 0, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Player 1 is a computer whose advisor always answers key 5, so placement begins on its turn; a
// double click then must change nothing and log no call.
TEST(Placement, ClickWhileTheComputerPlacesIsIgnored) {
  Fixture f;
  NewRaceSettings s;
  s.gamerCount = 2;
  s.manual = true;
  s.magnitOn = false;
  s.computer = {1, 0};
  struct Fixed final : KeyAdvisor {
    int ChooseKey(const Race&, int) override { return kKeyFive; }
    void DangerMarks(const Race&, int, std::vector<NodeMark>&) override {}
  } advisor;
  f.race.SetAdvisor(&advisor);
  f.race.NewRace(s);
  ASSERT_TRUE(f.race.ComputersTurn());
  f.window.Clear();
  f.race.PlaceAt(600, 0, true);
  EXPECT_EQ(f.race.Window().CursorNodeX(), 0);
  EXPECT_EQ(f.state.Gamers[1].CX, -1);
  EXPECT_TRUE(f.window.calls.empty());
}

}  // namespace
}  // namespace shm::test
