#include <gtest/gtest.h>

#include <array>

#include "engine/race_state.h"
#include "engine/recording_window.h"
#include "file_helpers.h"
#include "files/settings.h"

namespace shm::test {
namespace {

// The names the Controls constructor puts in the eight boxes; a box whose key is missing from the
// file keeps its one.
const std::array<const char*, 8> kDesignedNames = {"Зяблик", "Пончик", "Шуруп", "Бобёр",
                                                   "Кексик", "Ёжик",   "Чижик", "Болтик"};

// The options window's controls as designed: designed names, "2 игрока", remarks and target
// frame on, additional messages off. chkAdv's handler keeps AdvOn equal to it.
class Controls final : public OptionControls {
 public:
  explicit Controls(RaceState& state) : state_(state) {
    for (int i = 0; i < 8; ++i) names[static_cast<std::size_t>(i)] = Q(kDesignedNames[static_cast<std::size_t>(i)]);
  }

  // at() throws for an index outside 0..7, so a bad index fails the test instead of reading past
  // the array.
  QString NameBox(int index) const override { return names.at(static_cast<std::size_t>(index)); }
  void SetNameBox(int index, const QString& text) override {
    names.at(static_cast<std::size_t>(index)) = text;
  }
  // The button index is the player count minus two: the table maps three players to 1, five to 3
  // and eight to 6.
  void ChooseCountButton(int index) override {
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 6);
    countButton = index;
  }
  bool ChkX() const override { return chkX; }
  void SetChkX(bool checked) override { chkX = checked; }
  bool ChkSelTarg() const override { return chkSelTarg; }
  void SetChkSelTarg(bool checked) override { chkSelTarg = checked; }
  bool ChkAdv() const override { return chkAdv; }
  // Only a real change runs the handler, so setting the value it already has leaves AdvOn as it
  // was.
  void SetChkAdv(bool checked) override {
    if (checked == chkAdv) return;
    chkAdv = checked;
    state_.AdvOn = checked;  // the click handler
  }

  std::array<QString, 8> names;
  // Defaults match the designed window: button 0 (two players), chkX and chkSelTarg checked,
  // chkAdv clear.
  int countButton = 0;
  bool chkX = true;
  bool chkSelTarg = true;
  bool chkAdv = false;

 private:
  // A reference, so a Controls must not outlive the RaceState it was built with.
  RaceState& state_;
};

struct SettingsFixture : ::testing::Test {
  TempFolder folder;
  QString cfg = folder.Path("race.cfg");
  // Declared before controls, so it is constructed first and the reference Controls keeps is
  // valid.
  RaceState state;
  Controls controls{state};
  RecordingWindow boxes;
};

// ------------------------------------------------------------------ writing

TEST_F(SettingsFixture, DesignedControlsWriteTheWorkedExample) {
  // The player count is passed on its own; the count button is not what gets written.
  SaveSettings(cfg, controls, 2, boxes);
  const QByteArray expected =
      Cp1251("[settings]\r\nnum=2\r\nname1=Зяблик\r\nname2=Пончик\r\nname3=Шуруп\r\n"
             "name4=Бобёр\r\nname5=Кексик\r\nname6=Ёжик\r\nname7=Чижик\r\nname8=Болтик\r\n"
             "adv=0\r\nsel=0\r\nmes=0\r\n\r\n");
  const QByteArray written = ReadBytes(cfg);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written, ReadBytes(DataPath("settings/designed.cfg")));
  EXPECT_TRUE(written.contains("name4=\xC1\xEE\xE1\xB8\xF0\r\n")) << "ё must be 0xB8";
  EXPECT_TRUE(written.contains("name6=\xA8\xE6\xE8\xEA\r\n")) << "Ё must be 0xA8";
  EXPECT_TRUE(boxes.Messages().empty());
}

// Button 3 would mean five players, yet num=7 is written from the argument.
TEST_F(SettingsFixture, CountWrittenIsGamerCountNotTheChosenButton) {
  controls.countButton = 3;
  SaveSettings(cfg, controls, 7, boxes);
  EXPECT_TRUE(ReadBytes(cfg).startsWith("[settings]\r\nnum=7\r\n"));
}

// Each of sel and mes is written as the opposite of its box, so an unchecked box gives 1; adv
// follows its box directly.
TEST_F(SettingsFixture, SelAndMesAreStoredInverted) {
  controls.chkAdv = true;
  controls.chkSelTarg = false;
  controls.chkX = false;
  SaveSettings(cfg, controls, 2, boxes);
  EXPECT_TRUE(ReadBytes(cfg).endsWith("adv=1\r\nsel=1\r\nmes=1\r\n\r\n"));
}

// An empty box writes no line at all; on reading, that box keeps what it held, here the designed
// name from the constructor.
TEST_F(SettingsFixture, EmptyBoxIsNotWrittenAndComesBackDesigned) {
  controls.names[2].clear();
  SaveSettings(cfg, controls, 2, boxes);
  EXPECT_FALSE(ReadBytes(cfg).contains("name3="));

  RaceState next;
  Controls fresh(next);
  LoadSettings(cfg, fresh, boxes);
  EXPECT_EQ(fresh.names[2], Q("Шуруп"));
}

// A value is everything after the first '=' up to the line end: blanks and later equals signs come
// back unchanged.
TEST_F(SettingsFixture, BlanksAndEqualsInNamesComeBackWhole) {
  controls.names[0] = QStringLiteral("   ");
  controls.names[1] = QStringLiteral("a=b=");
  controls.names[2] = Q("Ёлка ёлка");
  SaveSettings(cfg, controls, 2, boxes);

  RaceState next;
  Controls fresh(next);
  fresh.names.fill(QString());
  LoadSettings(cfg, fresh, boxes);
  EXPECT_EQ(fresh.names[0], QStringLiteral("   "));
  EXPECT_EQ(fresh.names[1], QStringLiteral("a=b="));
  EXPECT_EQ(fresh.names[2], Q("Ёлка ёлка"));
}

// Each CR or LF in a name is written as one '?', so "mes=1" stays part of the name instead of
// becoming a key; chkX staying checked shows no mes line was read.
TEST_F(SettingsFixture, LineEndInANameCannotStartALine) {
  for (const QString& end : {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n")}) {
    SCOPED_TRACE(end.toStdString());
    controls.names[0] = QStringLiteral("a") + end + QStringLiteral("mes=1");
    SaveSettings(cfg, controls, 2, boxes);
    RaceState next;
    Controls fresh(next);
    LoadSettings(cfg, fresh, boxes);
    EXPECT_TRUE(fresh.chkX);
    EXPECT_EQ(fresh.names[0], QStringLiteral("a") + QString(end.size(), QLatin1Char('?')) +
                                  QStringLiteral("mes=1"));
  }
}

// Recorded messages read "caption|text"; only the start is checked because the rest of the text
// follows the path.
TEST_F(SettingsFixture, FailedWriteShowsTheWriteMessage) {
  const QString path = folder.Path("missing/race.cfg");
  SaveSettings(path, controls, 2, boxes);
  const auto messages = boxes.Messages();
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].rfind("Запись файла|Ошибка при записи файла:" + path.toStdString(), 0), 0U);
}

// A write rebuilds the whole file from the controls, so a key the code does not know is lost.
TEST_F(SettingsFixture, LinesAddedByHandAreLostOnTheNextWrite) {
  WriteBytes(cfg, "[settings]\r\nnum=3\r\nmine=1\r\n");
  LoadSettings(cfg, controls, boxes);
  SaveSettings(cfg, controls, 2, boxes);
  EXPECT_FALSE(ReadBytes(cfg).contains("mine"));
}

// ------------------------------------------------------------------ reading

// The controls after reading a settings file with the given lines (after "[settings]").
struct Reading {
  const char* name;
  // With nullptr the file is never written, so LoadSettings finds no file at cfg.
  const char* lines;  // nullptr: no file at all
  int countButton;
  bool chkX;
  bool chkSelTarg;
  bool chkAdv;
};

class SettingsReading : public SettingsFixture, public ::testing::WithParamInterface<Reading> {};

TEST_P(SettingsReading, SetsTheControls) {
  const Reading& r = GetParam();
  if (r.lines) WriteBytes(cfg, Cp1251(std::string("[settings]\r\n") + r.lines));
  LoadSettings(cfg, controls, boxes);
  EXPECT_EQ(controls.countButton, r.countButton);
  EXPECT_EQ(controls.chkX, r.chkX);
  EXPECT_EQ(controls.chkSelTarg, r.chkSelTarg);
  EXPECT_EQ(controls.chkAdv, r.chkAdv);
  EXPECT_EQ(state.AdvOn, r.chkAdv);
  EXPECT_TRUE(boxes.Messages().empty());
  // Every reading ends with busy(0), the case with no file included.
  EXPECT_EQ(boxes.calls.back(), "busy(0)");
}

// Counts outside 2..8 or not numbers leave button 0; values are rounded first (0.4 counts as 0,
// 4.5 gives the button for four); any non-zero mes or sel clears its box, -1 as well; keys match
// in any case.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsReading,
    ::testing::Values(
        Reading{"NoFile", nullptr, 0, true, true, false},
        Reading{"EmptySection", "", 0, true, true, false},
        Reading{"FivePlayers", "num=5\r\n", 3, true, true, false},
        Reading{"EightPlayers", "num=8\r\n", 6, true, true, false},
        Reading{"OnePlayer", "num=1\r\n", 0, true, true, false},
        Reading{"NinePlayers", "num=9\r\n", 0, true, true, false},
        Reading{"NotANumber", "num=abc\r\n", 0, true, true, false},
        Reading{"NegativeCount", "num=-5\r\n", 0, true, true, false},
        Reading{"CountRounded", "num=4.5\r\n", 2, true, true, false},
        Reading{"MesOne", "mes=1\r\n", 0, false, true, false},
        Reading{"MesTwo", "mes=2\r\n", 0, false, true, false},
        Reading{"MesMinusOne", "mes=-1\r\n", 0, false, true, false},
        Reading{"MesZero", "mes=0\r\n", 0, true, true, false},
        Reading{"MesRoundsToZero", "mes=0.4\r\n", 0, true, true, false},
        Reading{"SelOne", "sel=1\r\n", 0, true, false, false},
        Reading{"SelRoundsToZero", "sel=0.4\r\n", 0, true, true, false},
        Reading{"SelMinusOne", "sel=-1\r\n", 0, true, false, false},
        Reading{"AdvOne", "adv=1\r\n", 0, true, true, true},
        Reading{"AdvTwo", "adv=2\r\n", 0, true, true, true},
        Reading{"AdvRoundsToZero", "adv=0.4\r\n", 0, true, true, false},
        Reading{"KeysInCapitals", "NUM=4\r\nMES=1\r\nSEL=1\r\nADV=1\r\n", 2, false, false, true}),
    ByName());

// A name longer than a name box holds reaches the box cut to its 20 characters.
TEST_F(SettingsFixture, LongNameIsHeldToTheNameBox) {
  std::string lines = "[settings]\r\nname1=";
  // 200000 repetitions make a 400000-character name; only its first twenty characters reach the
  // box.
  for (int i = 0; i < 200000; ++i) lines += "Ёж";
  lines += "\r\nname2=" + std::string(21, 'x') + "\r\nnum=3\r\n";
  WriteBytes(cfg, Cp1251(lines));
  LoadSettings(cfg, controls, boxes);
  EXPECT_EQ(controls.names[0], Q("ЁжЁжЁжЁжЁжЁжЁжЁжЁжЁж"));
  EXPECT_EQ(controls.names[1], QString(20, QLatin1Char('x')));
  // num=3 gives button 1 even though the names before it are long.
  EXPECT_EQ(controls.countButton, 1);
}

TEST_F(SettingsFixture, NoFileKeepsTheDesignedNamesSilently) {
  LoadSettings(cfg, controls, boxes);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(controls.names[i], Q(kDesignedNames[i]));
  // With no file the only recorded call is busy(0): no message, and the names stay as the
  // constructor set them.
  EXPECT_EQ(boxes.calls, (std::vector<std::string>{"busy(0)"}));
}

TEST_F(SettingsFixture, HeaderInCapitalsAndCrOnlyLines) {
  LoadSettings(DataPath("settings/cr_only.cfg"), controls, boxes);
  EXPECT_EQ(controls.names[0], Q("Ёлка"));
  EXPECT_EQ(controls.names[1], Q("Пончик"));
  EXPECT_EQ(controls.names[2], QStringLiteral("  "));
  EXPECT_EQ(controls.names[3], QStringLiteral("x=y"));
  EXPECT_EQ(controls.countButton, 3);
  EXPECT_FALSE(controls.chkX);
  EXPECT_FALSE(controls.chkSelTarg);
  EXPECT_TRUE(controls.chkAdv);
  EXPECT_TRUE(state.AdvOn);
  EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SettingsFixture, WorkedExampleReadsBackAsDesigned) {
  // Every box is filled with "?" first, so each designed name afterwards must have been read from
  // the file.
  controls.names.fill(QStringLiteral("?"));
  LoadSettings(DataPath("settings/designed.cfg"), controls, boxes);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(controls.names[i], Q(kDesignedNames[i]));
  EXPECT_EQ(controls.countButton, 0);
  EXPECT_TRUE(controls.chkX);
  EXPECT_TRUE(controls.chkSelTarg);
  EXPECT_FALSE(controls.chkAdv);
}

// «num=70000»: the names are read, then the count fails; the check boxes keep their designed
// values although the file would switch them all.
TEST_F(SettingsFixture, CountBeyondSixteenBitsStopsTheReading) {
  // The button is set to 4 first, so finding 4 afterwards shows the failing count changed nothing.
  controls.countButton = 4;
  LoadSettings(DataPath("settings/num_70000.cfg"), controls, boxes);
  EXPECT_EQ(controls.names[0], Q("Ёлка"));
  EXPECT_EQ(controls.names[1], Q("Палка"));
  EXPECT_EQ(controls.names[2], Q("Шуруп"));
  EXPECT_EQ(controls.countButton, 4);
  EXPECT_TRUE(controls.chkX);
  EXPECT_TRUE(controls.chkSelTarg);
  EXPECT_FALSE(controls.chkAdv);
  EXPECT_FALSE(state.AdvOn);
  // This recording keeps the message's CR LF raw; the names before the count were read, while the
  // check boxes after it were not.
  EXPECT_EQ(boxes.calls, (std::vector<std::string>{
                             "busy(0)",
                             "msg(critical,ok,Ошибка при чтении данных. \r\n\r\n"
                             "Описание ошибки: Переполнение)"}));
}

TEST_F(SettingsFixture, FailureLaterLeavesEarlierStepsDone) {
  // num and mes are applied before sel=99999 fails; adv comes after the failure and is never read.
  WriteBytes(cfg, "[settings]\r\nnum=6\r\nmes=1\r\nsel=99999\r\nadv=1\r\n");
  LoadSettings(cfg, controls, boxes);
  EXPECT_EQ(controls.countButton, 4);
  EXPECT_FALSE(controls.chkX);
  EXPECT_TRUE(controls.chkSelTarg);
  EXPECT_FALSE(controls.chkAdv);
  ASSERT_EQ(boxes.Messages().size(), 1U);
}

TEST_F(SettingsFixture, SavedSettingsReadBack) {
  controls.names[4] = Q("Ёжик-2");
  controls.chkX = false;
  controls.chkAdv = true;
  SaveSettings(cfg, controls, 6, boxes);

  RaceState next;
  Controls fresh(next);
  LoadSettings(cfg, fresh, boxes);
  EXPECT_EQ(fresh.names, controls.names);
  // Six players written as num=6 read back as button 4; chkSelTarg was never changed and comes
  // back checked.
  EXPECT_EQ(fresh.countButton, 4);
  EXPECT_FALSE(fresh.chkX);
  EXPECT_TRUE(fresh.chkSelTarg);
  EXPECT_TRUE(fresh.chkAdv);
  EXPECT_TRUE(next.AdvOn);
}

}  // namespace
}  // namespace shm::test
