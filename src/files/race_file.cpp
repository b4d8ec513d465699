#include "race_file.h"

#include <algorithm>
#include <exception>
#include <vector>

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

// A value is one line of the file: a CR in a name would cut it and start a line of its own.
QString OneLine(const std::string& utf8) {
  QString line = QString::fromUtf8(utf8);
  line.replace(QLatin1Char('\r'), QLatin1Char('?'));
  return line;
}

QList<FileFilter> RaceFilter() {
  return {{Text(filetexts::kRaceFilter), Text(filetexts::kRacePattern)},
          {Text(filetexts::kAllFilter), Text(filetexts::kAllPattern)}};
}

void ShowFailure(MessageBoxes& boxes, std::string_view what, const std::exception& failure) {
  boxes.Message(JoinMessage(what, Text(filetexts::kErrorDescription) + FailureDescription(failure)),
                Icon::Critical);
}

}  // namespace

QString RaceToText(const RaceState& state) {
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("[Save]") + crlf;
  text += QStringLiteral("MW=") + QString::number(state.MW) + crlf;
  text += QStringLiteral("MH=") + QString::number(state.MH) + crlf;
  text += QStringLiteral("NUM=") + QString::number(state.GamerCount) + crlf;
  text += QStringLiteral("Curg=") + QString::number(state.Curg) + crlf;
  const int count = std::clamp<int>(state.GamerCount, 0, kMaxGamers);
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    text += Key(i, "=") + OneLine(g.Name) + crlf;
    text += Key(i, "A=") + (g.Alive ? QLatin1Char('1') : QLatin1Char('0')) + crlf;
  }
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    text += Key(i, "CX=") + QString::number(g.CX) + crlf;
    text += Key(i, "CY=") + QString::number(g.CY) + crlf;
    text += Key(i, "CVX=") + QString::number(g.CVX) + crlf;
    text += Key(i, "CVY=") + QString::number(g.CVY) + crlf;
  }
  return text;
}

RaceFileValues ReadRaceFile(const FilePath& path) {
  // Every key the file may hold, found in one reading; a player's values are converted only
  // for the players of the race, so that a bad value of a player beyond NUM does no harm.
  enum : std::size_t { kMW, kMH, kNum, kCurg, kFirstGamer };
  enum : std::size_t { kName, kAlive, kCX, kCY, kCVX, kCVY, kPerGamer };
  std::vector<KeyRequest> keys{{QStringLiteral("MW")}, {QStringLiteral("MH")},
                               {QStringLiteral("NUM")}, {QStringLiteral("Curg")}};
  for (int i = 1; i <= kMaxGamers; ++i) {
    keys.push_back({Key(i, ""), kMaxNameLength});  // a name longer than a name box is cut
    // The flag is looked up in the section spelled "save"; letter case aside it is "Save".
    keys.push_back({Key(i, "A")});
    keys.push_back({Key(i, "CX")});
    keys.push_back({Key(i, "CY")});
    keys.push_back({Key(i, "CVX")});
    keys.push_back({Key(i, "CVY")});
  }
  const std::vector<QString> values = ReadValues(path, QStringLiteral("Save"), keys);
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
  }
  v.curg = ReadWhole16(values[kCurg]);
  return v;
}

void LoadRace(Race& race, RaceWindowOps& ops, const FilePath& path, const LoadOptions& options) {
  // Everything is read first, so that a failure leaves no half-read race behind.
  const RaceFileValues v = ReadRaceFile(path);

  RaceState& s = race.State();
  race.OpenWindowIfClosed();
  ops.ShowWindow();
  race.ResetRace();  // of what it sets, only the colour table outlasts the load
  s.MW = v.mw;
  s.MH = v.mh;
  s.XOn = options.xOn;
  s.SelTargOn = options.selTargOn;

  // The load's own bounds, computed in single precision as the window reports its size.
  const TwipSize outer = ops.OuterSize();
  const float maxColumns = static_cast<float>(outer.width) / 300.0F - 1.0F;
  const float maxRows = static_cast<float>(outer.height) / 300.0F - 4.0F;
  if (s.MW < 6) {
    ops.Message(std::string(texts::kTooFewColumns), Icon::Information);
    s.MW = 6;
  } else if (static_cast<float>(s.MW) > maxColumns) {
    ops.Message(std::string(texts::kTooManyColumns), Icon::Information);
    s.MW = RoundHalfEven16(maxColumns);
  }
  if (s.MH < 6) {
    ops.Message(std::string(texts::kTooFewRows), Icon::Information);
    s.MH = 6;
  } else if (static_cast<float>(s.MH) > maxRows) {
    ops.Message(std::string(texts::kTooManyRows), Icon::Information);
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
  for (int i = 1; i <= kMaxGamers; ++i) s.Gamers[static_cast<std::size_t>(i)].Local = true;
  // The race window uses the slot Curg at once: a stored turn of no player of this race
  // goes to player 1.
  s.Curg = (v.curg >= 1 && v.curg <= v.gamerCount) ? v.curg : std::int16_t{1};

  race.FLoad();
  ops.ShowWindow();
}

bool HasRaceExtension(const QString& path) {
  if (path.size() < 4) return false;
  return path.right(4).toLower() == Text(filetexts::kRaceExtension);
}

void SaveRaceTo(const RaceState& state, MessageBoxes& boxes, const FilePath& path) {
  if (!HasRaceExtension(path.text)) {
    boxes.Message(std::string(filetexts::kBadExtension), Icon::Exclamation);
    return;
  }
  try {
    if (FileExists(path) && boxes.Message(std::string(filetexts::kOverwrite), Icon::Information,
                                          Buttons::YesNo) != Answer::Yes)
      return;
    WriteText(path, RaceToText(state), boxes);  // reports its own failure
  } catch (const std::exception& failure) {
    ShowFailure(boxes, filetexts::kSaveFailed, failure);
  }
}

void OpenRaceFrom(Race& race, RaceWindowOps& ops, const FilePath& path,
                  const LoadOptions& options) {
  if (!HasRaceExtension(path.text)) {
    ops.Message(std::string(filetexts::kBadExtension), Icon::Exclamation);
    return;
  }
  try {
    if (FileExists(path))
      LoadRace(race, ops, path, options);
    else
      ops.Message(std::string(filetexts::kNoSuchFile), Icon::Critical);
  } catch (const std::exception& failure) {
    ShowFailure(ops, filetexts::kLoadFailed, failure);
  }
}

void SaveRaceAs(RaceState& state, MessageBoxes& boxes, FileDialogs& dialogs, QObject* owner) {
  state.Saving = true;
  const QString path = dialogs.ShowSave(owner, RaceFilter(), Text(filetexts::kDialogTitle),
                                        Text(filetexts::kDefaultExtension));
  if (path.isEmpty()) return;
  SaveRaceTo(state, boxes, path);
}

void OpenRace(Race& race, RaceWindowOps& ops, FileDialogs& dialogs, QObject* owner,
              const LoadOptions& options) {
  race.State().Saving = false;
  const QString path = dialogs.ShowOpen(owner, RaceFilter(), Text(filetexts::kDialogTitle),
                                        Text(filetexts::kDefaultExtension));
  if (path.isEmpty()) return;
  OpenRaceFrom(race, ops, path, options);
}

}  // namespace shm
