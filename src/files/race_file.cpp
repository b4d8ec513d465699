#include "race_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <QtGlobal>

#include "engine/board_limits.h"
#include "engine/texts.h"
#include "file_texts.h"
#include "number.h"
#include "settings.h"
#include "terminal.h"

namespace shm {

namespace {

QString Key(int i, const char* suffix) {
  return QLatin1Char('N') + QString::number(i) + QLatin1String(suffix);
}

// The text of a race file is written into one string: "key=value" and CR LF for each value.
class RaceTextWriter {
 public:
  explicit RaceTextWriter(int players) { text_.reserve(96 + 128 * players); }

  void Line(QLatin1StringView line) { text_.append(line).append(kCrLf); }
  void Entry(QLatin1StringView key, std::int64_t value) {
    text_.append(key).append(QLatin1Char('='));
    Number(value);
    text_.append(kCrLf);
  }
  // "N" i suffix "=": the keys of player i.
  void PlayerKey(int i, QLatin1StringView suffix) {
    text_.append(QLatin1Char('N'));
    Number(i);
    text_.append(suffix).append(QLatin1Char('='));
  }
  void PlayerEntry(int i, QLatin1StringView suffix, std::int64_t value) {
    PlayerKey(i, suffix);
    Number(value);
    text_.append(kCrLf);
  }
  // A value is one line of the file: a CR or an LF in a name would cut it and start a line of
  // its own.
  void PlayerName(int i, const std::string& utf8) {
    PlayerKey(i, QLatin1StringView());
    const qsizetype from = text_.size();
    text_.append(QString::fromUtf8(utf8));
    for (qsizetype k = from; k < text_.size(); ++k)
      if (text_[k] == QLatin1Char('\r') || text_[k] == QLatin1Char('\n')) text_[k] = QLatin1Char('?');
    text_.append(kCrLf);
  }

  QString Take() { return std::move(text_); }

 private:
  static constexpr QLatin1StringView kCrLf{"\r\n"};

  void Number(std::int64_t value) {  // as QString::number writes it
    std::array<char, 24> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(QLatin1StringView(digits.data(), end - digits.data()));
  }

  QString text_;
};

QList<FileFilter> RaceFilter() {
  return {{Text(Tr(filetexts::kRaceFilter)), Text(filetexts::kRacePattern)},
          {Text(Tr(filetexts::kAllFilter)), Text(filetexts::kAllPattern)}};
}

void ShowFailure(MessageBoxes& boxes, std::string_view what, const std::exception& failure) {
  boxes.Message(JoinMessage(what, Text(Tr(filetexts::kErrorDescription)) + FailureDescription(failure)),
                Icon::Critical);
}

}  // namespace

QString RaceToText(const RaceState& state) {
  const int count = std::clamp<int>(state.GamerCount, 0, kMaxGamers);
  RaceTextWriter out(count);
  out.Line(QLatin1StringView("[Save]"));
  out.Entry(QLatin1StringView("MW"), state.MW);
  out.Entry(QLatin1StringView("MH"), state.MH);
  out.Entry(QLatin1StringView("NUM"), state.GamerCount);
  out.Entry(QLatin1StringView("Curg"), state.Curg);
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    out.PlayerName(i, g.Name);
    out.PlayerEntry(i, QLatin1StringView("A"), g.Alive ? 1 : 0);
    // Only a player the computer plays has this key: a race of people is written as ever,
    // and readers that do not know the key skip it.
    if (g.Computer >= 1 && g.Computer <= kMaxComputerLevel)
      out.PlayerEntry(i, QLatin1StringView("Computer"), g.Computer);
  }
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    out.PlayerEntry(i, QLatin1StringView("CX"), g.CX);
    out.PlayerEntry(i, QLatin1StringView("CY"), g.CY);
    out.PlayerEntry(i, QLatin1StringView("CVX"), g.CVX);
    out.PlayerEntry(i, QLatin1StringView("CVY"), g.CVY);
  }
  return out.Take();
}

QString RaceToText(const RaceState& state, const History& history) {
  return RaceToText(state) + HistoryText(state, history);
}

namespace {

// Every key a race file may hold, in the order ValuesOf takes them: a player's values are
// converted only for the players of the race, so that a bad value of a player beyond NUM does
// no harm.
enum : std::size_t { kMW, kMH, kNum, kCurg, kFirstGamer };
enum : std::size_t { kName, kAlive, kCX, kCY, kCVX, kCVY, kComputer, kPerGamer };

const KeySet& RaceKeys() {
  static const KeySet keys = [] {
    std::vector<KeyRequest> k{{QStringLiteral("MW")}, {QStringLiteral("MH")},
                              {QStringLiteral("NUM")}, {QStringLiteral("Curg")}};
    for (int i = 1; i <= kMaxGamers; ++i) {
      k.push_back({Key(i, ""), kMaxNameLength});  // a name longer than a name box is cut
      // The flag is looked up in the section spelled "save"; letter case aside it is "Save".
      k.push_back({Key(i, "A")});
      k.push_back({Key(i, "CX")});
      k.push_back({Key(i, "CY")});
      k.push_back({Key(i, "CVX")});
      k.push_back({Key(i, "CVY")});
      k.push_back({Key(i, "Computer")});
    }
    return k;
  }();
  return keys;
}

const QString& RaceSection() {
  static const QString section = QStringLiteral("Save");
  return section;
}

RaceFileValues ValuesOf(const std::vector<QString>& values) {
  const auto gamer = [&](int i, std::size_t what) -> const QString& {
    return values[kFirstGamer + static_cast<std::size_t>(i - 1) * kPerGamer + what];
  };
  RaceFileValues v;
  v.mw = ReadWhole16(values[kMW]);
  v.mh = ReadWhole16(values[kMH]);
  v.gamerCount = std::clamp<std::int16_t>(ReadWhole16(values[kNum]), 2, kMaxGamers);
  for (int i = 1; i <= v.gamerCount; ++i) {
    StoredGamer& g = v.gamers[static_cast<std::size_t>(i)];
    g.name = gamer(i, kName);
    // Not rounded: any number but 0 means in the race, and a missing entry means out.
    g.alive = ReadNumber(gamer(i, kAlive)) != 0.0;
    g.cx = ReadWhole32(gamer(i, kCX));
    g.cy = ReadWhole32(gamer(i, kCY));
    g.cvx = ReadWhole32(gamer(i, kCVX));
    g.cvy = ReadWhole32(gamer(i, kCVY));
    // A level the game does not have leaves the slot to a person.
    const std::int16_t level = ReadWhole16(gamer(i, kComputer));
    g.computer = (level >= 1 && level <= kMaxComputerLevel) ? level : std::int16_t{0};
  }
  v.curg = ReadWhole16(values[kCurg]);
  return v;
}

}  // namespace

RaceFileValues ReadRaceFile(const FilePath& path, qsizetype block) {
  // The history's lines are picked out in the same reading of the file; whatever goes wrong
  // with them, the designed values stand. The history of a file beyond 256 MiB is left aside.
  constexpr qint64 kMostBytes = qint64{256} << 20;
  HistoryReader history(kMostBytes);
  RaceFileValues v = ValuesOf(ReadValues(path, RaceSection(), RaceKeys(), &history, block));
  v.history = history.Take();
  return v;
}

RaceFileValues ReadRaceText(QByteArrayView bytes, qsizetype block) {
  HistoryReader history;
  RaceFileValues v = ValuesOf(ReadValuesFrom(bytes, RaceSection(), RaceKeys(), &history, block));
  v.history = history.Take();
  return v;
}

void LoadRace(Race& race, RaceWindowOps& ops, const FilePath& path, const LoadOptions& options) {
  // Everything is read first, so that a failure leaves no half-read race behind.
  StartLoadedRace(race, ops, ReadRaceFile(path), options);
}

void StartLoadedRace(Race& race, RaceWindowOps& ops, const RaceFileValues& v,
                     const LoadOptions& options) {
  RaceState& s = race.State();
  race.OpenWindowIfClosed();
  ops.ShowWindow();
  race.ResetRace();  // of what it sets, only the colour table outlasts the load
  s.MW = v.mw;
  s.MH = v.mh;
  s.XOn = options.xOn;
  s.SelTargOn = options.selTargOn;

  // The load's own limits (board_limits.h says how they differ from a new race's).
  const TwipSize outer = ops.OuterSize();
  const float maxColumns = MostColumns<float>(outer);
  const float maxRows = MostRows<float>(outer, kLoadLimits);
  if (s.MW < kLoadLimits.minColumns) {
    ops.Message(std::string(Tr(texts::kTooFewColumns)), Icon::Information);
    s.MW = static_cast<std::int16_t>(kLoadLimits.minColumns);
  } else if (static_cast<float>(s.MW) > maxColumns) {
    ops.Message(std::string(Tr(texts::kTooManyColumns)), Icon::Information);
    s.MW = RoundHalfEven16(maxColumns);
  }
  if (s.MH < kLoadLimits.minRows) {
    ops.Message(std::string(Tr(texts::kTooFewRows)), Icon::Information);
    s.MH = static_cast<std::int16_t>(kLoadLimits.minRows);
  } else if (static_cast<float>(s.MH) > maxRows) {
    ops.Message(std::string(Tr(texts::kTooManyRows)), Icon::Information);
    s.MH = RoundHalfEven16(maxRows);
  }

  s.GamerCount = v.gamerCount;
  for (int i = 1; i <= v.gamerCount; ++i) {
    const StoredGamer& from = v.gamers[static_cast<std::size_t>(i)];
    Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    g.Name = from.name.toStdString();
    g.Alive = from.alive;
    g.CX = from.cx;
    g.CY = from.cy;
    g.CVX = from.cvx;
    g.CVY = from.cvy;
  }
  s.Placed = true;
  for (int i = 1; i <= kMaxGamers; ++i) {
    Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    const int forced = std::clamp(options.computer[static_cast<std::size_t>(i - 1)], 0, kMaxComputerLevel);
    const int stored = i <= v.gamerCount ? v.gamers[static_cast<std::size_t>(i)].computer : 0;
    g.Computer = static_cast<std::int16_t>(forced != 0 ? forced : stored);
  }
  // The race window uses the slot Curg at once: a stored turn of no player of this race
  // goes to player 1.
  s.Curg = (v.curg >= 1 && v.curg <= v.gamerCount) ? v.curg : std::int16_t{1};

  // The kept turns count only when they lead exactly to the state just loaded; else the race
  // loads as a file without them.
  if (v.history.present) {
    std::vector<Turn> turns;
    std::string why;
    if (TurnsOfHistory(v.history, s, turns, why))
      race.AdoptHistory(std::move(turns));
    else
      qWarning("Race file: its history is left aside: %s", why.c_str());
  }
  race.FLoad();
  ops.ShowWindow();
}

bool HasRaceExtension(const QString& path) {
  if (path.size() < 4) return false;
  return path.right(4).toLower() == Text(filetexts::kRaceExtension);
}

namespace {

void SaveTextTo(const QString& text, MessageBoxes& boxes, const FilePath& path) {
  if (!HasRaceExtension(path.text)) {
    boxes.Message(std::string(Tr(filetexts::kBadExtension)), Icon::Exclamation);
    return;
  }
  try {
    if (FileExists(path) && boxes.Message(std::string(Tr(filetexts::kOverwrite)), Icon::Information,
                                          Buttons::YesNo) != Answer::Yes)
      return;
    WriteText(path, text, boxes);  // reports its own failure
  } catch (const std::exception& failure) {
    ShowFailure(boxes, Tr(filetexts::kSaveFailed), failure);
  }
}

}  // namespace

void SaveRaceTo(const Race& race, MessageBoxes& boxes, const FilePath& path) {
  SaveTextTo(RaceToText(race.State(), race.Turns()), boxes, path);
}

void SaveRaceAs(const Race& race, MessageBoxes& boxes, FileDialogs& dialogs, QObject* owner) {
  const QString path = dialogs.ShowSave(owner, RaceFilter(), Text(filetexts::kDialogTitle),
                                        Text(filetexts::kDefaultExtension));
  if (path.isEmpty()) return;
  SaveRaceTo(race, boxes, path);
}

void SaveRaceTo(const RaceState& state, MessageBoxes& boxes, const FilePath& path) {
  SaveTextTo(RaceToText(state), boxes, path);
}

void OpenRaceFrom(Race& race, RaceWindowOps& ops, const FilePath& path,
                  const LoadOptions& options) {
  if (!HasRaceExtension(path.text)) {
    ops.Message(std::string(Tr(filetexts::kBadExtension)), Icon::Exclamation);
    return;
  }
  try {
    // A pipe or a device is there but is no race file: the reader refuses it with that cause
    // rather than the flow saying that nothing is there.
    if (FileExists(path) || SpecialFileExists(path))
      LoadRace(race, ops, path, options);
    else
      ops.Message(std::string(Tr(filetexts::kNoSuchFile)), Icon::Critical);
  } catch (const std::exception& failure) {
    ShowFailure(ops, Tr(filetexts::kLoadFailed), failure);
  }
}

void SaveRaceAs(RaceState& state, MessageBoxes& boxes, FileDialogs& dialogs, QObject* owner) {
  const QString path = dialogs.ShowSave(owner, RaceFilter(), Text(Tr(filetexts::kDialogTitle)),
                                        Text(filetexts::kDefaultExtension));
  if (path.isEmpty()) return;
  SaveRaceTo(state, boxes, path);
}

void OpenRace(Race& race, RaceWindowOps& ops, FileDialogs& dialogs, QObject* owner,
              const LoadOptions& options) {
  const QString path = dialogs.ShowOpen(owner, RaceFilter(), Text(Tr(filetexts::kDialogTitle)),
                                        Text(filetexts::kDefaultExtension));
  if (path.isEmpty()) return;
  OpenRaceFrom(race, ops, path, options);
}

}  // namespace shm
