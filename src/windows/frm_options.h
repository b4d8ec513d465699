#pragma once

#include <array>
#include <cstdint>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "engine/race.h"
#include "files/com_dlg.h"
#include "files/race_file.h"
#include "files/settings.h"
#include "windows/frm_more.h"
#include "windows/frm_splash.h"
#include "windows/info_windows.h"
#include "windows/race_window_links.h"
#include "windows/who_plays.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace shm {
class Preferences;
}

namespace Ui {
class frmOptions;
}

namespace shm {

// The options window: the start-up window and the program's main window between races. It
// holds the next race's players, board size and options, begins races, opens saved ones and
// the help and field windows, and ends the program when it closes. Its controls are what the
// settings file is read into and written from (OptionControls). The race window reaches it
// through OptionsWindowLink (hidden during a race) and RaceMenuActions (its menu entries).
class frmOptions : public QWidget,
                   public OptionControls,
                   public OptionsWindowLink,
                   public RaceMenuActions {
  Q_OBJECT

 public:
  // `ops` is the race window the race runs in (a loaded race starts there too); `boxes` shows
  // the closing question and the settings file's messages; `dialogs` are the open and save
  // dialogs, which this window owns.
  frmOptions(RaceState& state, Race& race, RaceWindowOps& ops, MessageBoxes& boxes,
             FileDialogs& dialogs, QWidget* parent = nullptr);
  ~frmOptions() override;

  // The start-up sequence: caption, GamerCount 2, CfgPath, Placed False, hidden, the splash
  // shown, the busy pointer, then the settings file read into the controls. The splash shows
  // this window when it hands over.
  // `shown` is a splash already on screen (the game shows it before this window is built);
  // without one, Load makes and shows its own.
  void Load(frmSplash* shown = nullptr);

  // Where the settings file lies; Load takes it as CfgPath. A bare name (the default) lies in
  // the working directory; the game gives a path in the per-user configuration folder.
  void SetCfgPath(const QString& path) { startCfgPath_ = path; }

  // The splash's hand-over: this window shown, the build label set.
  void ShowAfterSplash();

  // OptionsWindowLink: hidden at the start of a race, shown again when the race window closes.
  void ShowOptions(bool visible) override;

  // RaceMenuActions, also the buttons' own flows. "&Содержание" and "О программе..." show the
  // window without disabling anything (an open one comes to the front); the race-file flows
  // have their dialogs owned by this window.
  void SaveRace() override;
  void LoadRace() override;
  void ReplayRace() override;
  void ShowHelp() override;
  void ShowAbout() override;

  // chkX and chkSelTarg, which a loaded race takes.
  LoadOptions ChosenLoadOptions() const;

  // Windows opened from here, while they are open.
  frmSplash* Splash() const { return splash_; }
  frmMore* More() const { return more_; }
  InfoWindows& Info() { return info_; }

  // Who plays each slot (the box beside its name): 0 a person, 1 to 3 the computer's level.
  // The choice lives in the preferences file; null: nothing is read or remembered.
  void SetPreferences(Preferences* preferences);
  WhoPlaysBox* WhoPlays(int index) const;
  // The next race as the controls describe it (what "Начать" begins), for a network race.
  NewRaceSettings ChosenRaceSettings() const { return ReadControls(); }

  // OptionControls: the settings file's view of the controls.
  QString NameBox(int index) const override;
  void SetNameBox(int index, const QString& text) override;
  void ChooseCountButton(int index) override;
  bool ChkX() const override;
  void SetChkX(bool checked) override;
  bool ChkSelTarg() const override;
  void SetChkSelTarg(bool checked) override;
  bool ChkAdv() const override;
  void SetChkAdv(bool checked) override;

 signals:
  // The window has closed and the settings are written: the program ends (main quits on it).
  void programEnding();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void NewRace();
  void ShowMoreDialog();
  void ShowHelpFromHere();
  NewRaceSettings ReadControls() const;

  RaceState& state_;
  Race& race_;
  RaceWindowOps& ops_;
  MessageBoxes& boxes_;
  FileDialogs& dialogs_;
  Ui::frmOptions* ui_;
  std::array<QLineEdit*, kMaxGamers> txt_{};
  std::array<QRadioButton*, 7> opGamers_{};
  std::array<WhoPlaysBox*, kMaxGamers> who_{};
  Preferences* preferences_ = nullptr;
  QString cfgPath_;
  QString startCfgPath_;  // what each Load sets CfgPath to
  InfoWindows info_;
  QPointer<frmSplash> splash_;
  QPointer<frmMore> more_;
};

}  // namespace shm
