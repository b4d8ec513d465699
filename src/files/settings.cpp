#include "settings.h"

#include <exception>
#include <vector>

#include "file_failure.h"
#include "file_texts.h"
#include "number.h"
#include "terminal.h"

namespace shm {

namespace {

const QString& Section() {
  static const QString section = QStringLiteral("settings");
  return section;
}

QString NameKey(int k) { return QStringLiteral("name") + QString::number(k); }

// A value is one line of the file: a CR or an LF in a name would cut it and start a line of
// its own.
QString OneLine(const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char('?'));
  line.replace(QLatin1Char('\n'), QLatin1Char('?'));
  return line;
}

}  // namespace

void LoadSettings(const QString& cfgPath, OptionControls& controls, MessageBoxes& boxes) {
  // Every value, found in one reading of the file. A file that cannot be read holds nothing:
  // its values read as empty, as those of a missing file do.
  enum : std::size_t { kNum = 8, kMes, kSel, kAdv, kCount };
  std::vector<QString> values(kCount);
  const auto read = [&](std::size_t i) -> const QString& { return values[i]; };
  try {
    if (!cfgPath.isEmpty()) {
      std::vector<KeyRequest> keys;
      for (int k = 1; k <= 8; ++k) keys.push_back({NameKey(k), kMaxNameLength});
      keys.push_back({QStringLiteral("num")});
      keys.push_back({QStringLiteral("mes")});
      keys.push_back({QStringLiteral("sel")});
      keys.push_back({QStringLiteral("adv")});
      try {
        values = ReadValues(cfgPath, Section(), keys);
      } catch (const FileFailure&) {
      }
    }
    for (int k = 1; k <= 8; ++k) {
      const QString& name = read(static_cast<std::size_t>(k - 1));
      if (!name.isEmpty()) controls.SetNameBox(k - 1, name);
    }
    std::int16_t n = ReadWhole16(read(kNum));
    if (n < 2 || n > 8) n = 2;
    controls.ChooseCountButton(n - 2);
    controls.SetChkX(ReadWhole16(read(kMes)) == 0);
    controls.SetChkSelTarg(ReadWhole16(read(kSel)) == 0);
    controls.SetChkAdv(ReadWhole16(read(kAdv)) != 0);
  } catch (const std::exception& failure) {
    boxes.SetBusy(false);
    boxes.Message(JoinMessage(Tr(filetexts::kSettingsReadFailed),
                              Text(Tr(filetexts::kErrorDescription)) + FailureDescription(failure)),
                  Icon::Critical);
    return;
  }
  boxes.SetBusy(false);
}

QString SettingsToText(const OptionControls& controls, std::int16_t gamerCount) {
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("[settings]") + crlf + QStringLiteral("num=") +
                 QString::number(gamerCount) + crlf;
  for (int k = 1; k <= 8; ++k) {
    const QString name = controls.NameBox(k - 1);
    if (!name.isEmpty()) text += NameKey(k) + QLatin1Char('=') + OneLine(name) + crlf;
  }
  text += QStringLiteral("adv=") + (controls.ChkAdv() ? QLatin1Char('1') : QLatin1Char('0')) + crlf;
  // "sel" and "mes" are stored inverted: 1 turns the option off.
  text += QStringLiteral("sel=") + (controls.ChkSelTarg() ? QLatin1Char('0') : QLatin1Char('1')) +
          crlf;
  text += QStringLiteral("mes=") + (controls.ChkX() ? QLatin1Char('0') : QLatin1Char('1')) + crlf;
  return text;
}

void SaveSettings(const QString& cfgPath, const OptionControls& controls,
                  std::int16_t gamerCount, MessageBoxes& boxes) {
  QString text;
  try {
    text = SettingsToText(controls, gamerCount);
  } catch (const std::exception& failure) {
    boxes.Message(JoinMessage(Tr(filetexts::kSettingsSaveFailed),
                              Text(Tr(filetexts::kErrorDescription)) + FailureDescription(failure)),
                  Icon::None);
    return;
  }
  WriteText(cfgPath, text, boxes);
}

}  // namespace shm
