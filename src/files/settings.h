#pragma once

#include <cstdint>
#include <string_view>

#include <QString>

#include "engine/window_ops.h"

// The settings file: what the options window keeps between runs.
namespace shm {

// CfgPath: the settings file's name; the game keeps it in the per-user configuration folder
// (SettingsFilePath, app/start.h), beside the preferences file.
inline constexpr std::string_view kCfgPath = "race.cfg";

// The longest name a name box holds. A longer name read from a file is cut to it.
inline constexpr qsizetype kMaxNameLength = 20;

// The options window's controls that the settings file keeps. The options window implements
// it on its widgets.
class OptionControls {
 public:
  virtual ~OptionControls() = default;

  virtual QString NameBox(int index) const = 0;  // txt_<index>, 0 to 7
  virtual void SetNameBox(int index, const QString& text) = 0;
  virtual void ChooseCountButton(int index) = 0;  // opGamers_<index>, for index + 2 players
  virtual bool ChkX() const = 0;
  virtual void SetChkX(bool checked) = 0;
  virtual bool ChkSelTarg() const = 0;
  virtual void SetChkSelTarg(bool checked) = 0;
  virtual bool ChkAdv() const = 0;
  // A change of chkAdv runs its handler, which sets AdvOn at once.
  virtual void SetChkAdv(bool checked) = 0;
};

// Reads the settings file into the controls. The caller has shown the busy pointer; the normal
// pointer is restored here. A failure stops the reading at its step (the steps done stay
// done) and is shown as "Ошибка при чтении данных. ...".
void LoadSettings(const QString& cfgPath, OptionControls& controls, MessageBoxes& boxes);

// The text of the settings file for the controls and the player count, every line ended by
// CR LF, without the empty last line that WriteText adds.
QString SettingsToText(const OptionControls& controls, std::int16_t gamerCount);

// Writes the settings file from the controls and GamerCount, replacing the file whole.
void SaveSettings(const QString& cfgPath, const OptionControls& controls,
                  std::int16_t gamerCount, MessageBoxes& boxes);

}  // namespace shm
