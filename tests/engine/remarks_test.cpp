/*
 * Checks the random remarks. One draw of 1 to 8 from the window's Random picks the turn remark
 * shown by ShowMesOf and the phrase shown by ShowPhrase, each built around the player's current
 * name. Other tests check that draws cover the eight entries evenly, stay in range for bad
 * generator values, and that phrases are suppressed without XOn.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "quiet_window.h"
#include "engine/texts.h"
#include "recording_window.h"

namespace shm::test {
namespace {

struct RemarkCase {
  int draw;
  const char* turnRemark;  // about "Зяблик"
  const char* phrase;      // after "Зяблик"
};

class Remarks : public ::testing::TestWithParam<RemarkCase> {};

TEST_P(Remarks, DrawPicksTheEntry) {
  const RemarkCase& c = GetParam();
  Fixture f;
  f.Setup(2);
  f.state.Gamers[1].Name = "Зяблик";
  // Two draws are queued because ShowMesOf and ShowPhrase each consume one.
  f.window.draws = {c.draw, c.draw};
  f.race.ShowMesOf(1);
  f.race.ShowPhrase(1);
  EXPECT_THAT(f.window.calls,
              ::testing::ElementsAre(std::string("lblMes(") + c.turnRemark + ")",
                                     std::string("msg(none,ok,Зяблик") + c.phrase + ")"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Remarks,
    ::testing::Values(RemarkCase{1, "Зяблик забивает на всех!", " канул в Лету."},
                      RemarkCase{2, "Зяблик пошел мочить(ся)", " чистяк сгинул!"},
                      RemarkCase{3, "Зяблик, забей свина!", " чман заработал!"},
                      RemarkCase{4, "Идет Зяблик! Берегись!", "-неудачник."},
                      RemarkCase{5, "Куда прешь, Зяблик?", ", забить Свина!"},
                      RemarkCase{6, "Зяблик, передай следующему чман!", ", на кого чман точишь?"},
                      RemarkCase{7, "Зяблик бросает горшки! Берегись!", ", горшок ему на голову!"},
                      RemarkCase{8, "Горшок Зяблик близко....", ", так тебе и надо!"}),
    [](const auto& row) { return "draw" + std::to_string(row.param.draw); });

// The remarks kept for each player are those of the player's name now: when first built, when
// shown again, and after a new race has renamed the players.
TEST(Remarks, KeptRemarksAreThoseOfTheNamesNow) {
  Fixture f;
  f.Setup(3);
  const auto check = [&f](const char* when) {
    for (int p = 1; p <= 3; ++p) {
      for (int draw = 1; draw <= 8; ++draw) {
        SCOPED_TRACE(std::string(when) + " player " + std::to_string(p) + " draw " + std::to_string(draw));
        f.window.Clear();
        f.window.draws = {draw, draw};
        f.race.ShowMesOf(p);
        const auto& parts = texts::kTurnRemarks[static_cast<std::size_t>(draw - 1)];
        const std::string remark = std::string(parts.before) +
                                   f.state.Gamers[static_cast<std::size_t>(p)].Name +
                                   std::string(parts.after);
        EXPECT_THAT(f.window.calls, ::testing::ElementsAre("lblMes(" + remark + ")"));
      }
    }
  };
  check("built");
  check("kept");
  NewRaceSettings settings;
  settings.gamerCount = 3;
  settings.names = {"Ёжик", "", "Бобёр"};
  settings.columns = 3;  // refused: the race goes on, with the names of the boxes
  EXPECT_FALSE(f.race.NewRace(settings).started);
  EXPECT_EQ(f.state.Gamers[2].Name, "Игрок 2");
  check("renamed");
}

TEST(Remarks, EmptyNameGivesTheFixedPartsAlone) {
  Fixture f;
  f.Setup(2);
  f.state.Gamers[1].Name.clear();
  f.window.draws = {1};
  f.race.ShowMesOf(1);
  EXPECT_EQ(f.window.calls.back(), "lblMes( забивает на всех!)");
}

// A generator that sweeps [0, 1) evenly gives every entry equally often.
class SweepingWindow : public QuietWindow {
 public:
  int i = 0;
  // Returns 0, 1/800, ... 799/800 in turn, covering [0, 1) evenly. Exactly 100 hits per entry
  // means each eighth maps to one entry; 100/800 = 0.125, the value a draw of 2 gives, picks entry
  // 2.
  double Random() override { return (i++ % 800) / 800.0; }
};

TEST(Remarks, DrawIsUniformOverOneToEight) {
  RaceState state;
  SweepingWindow window;
  Race race(state, window);
  std::array<int, 9> seen{};
  for (int n = 0; n < 800; ++n) ++seen[static_cast<std::size_t>(race.GetRandomSchet())];
  EXPECT_EQ(seen[0], 0);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 100) << k;
}

TEST(Remarks, GeneratorOutOfRangeStillGivesAValidEntry) {
  RaceState state;
  struct Bad : QuietWindow {
    double value = 1.0;
    double Random() override { return value; }
  } bad;
  Race badRace(state, bad);
  // 1.0 and 7.0 lie above the range, -0.5 below it, and NaN compares false with everything; each
  // must still map into 1..8.
  for (double v : {1.0, -0.5, 7.0, std::nan("")}) {
    bad.value = v;
    const int k = badRace.GetRandomSchet();
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 8);
  }
}

TEST(Remarks, NoPhraseWithoutXOnButTurnRemarksGoOn) {
  Fixture f;
  f.Setup(3);
  f.state.XOn = false;
  // Player 1 crashes off the left edge, which gives one message box and no phrase. The next turn's
  // remark still appears, entry 1 since no draws are queued.
  f.race.SelTarget(1, -300, 0);  // crash
  EXPECT_EQ(f.window.Messages().size(), 1u);
  f.race.PauseTick();
  EXPECT_EQ(f.window.Only({"lblMes"}).back(), "lblMes(P2 забивает на всех!)");
}

}  // namespace
}  // namespace shm::test
