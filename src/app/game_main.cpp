// Шмякалки: the one place where the real objects are built and wired together.

#include "app/game_main.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/start.h"
#include "engine/race.h"
#include "engine/race_state.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/message_boxes.h"
#include "platform/preferences.h"
#include "platform/random_source.h"
#include "platform/translation.h"
#include "platform/victory_sound.h"
#include "players/computer_players.h"
#include "windows/design_widgets.h"
#include "windows/frm_options.h"
#include "windows/frm_splash.h"
#include "windows/race_window_host.h"
#include "windows/text_fits.h"
#include "windows/replay_window.h"

namespace {

constexpr int kSaveFitsAfterMs = 1000;

// Everything the game is made of beyond the splash, built once the splash is on screen.
struct Game {
  explicit Game(const QString& raceFile)
      : dialogs(preferences),
        host(messages, clipboard, sound, random),
        race(state, host),
        options(state, race, host, messages, dialogs),
        raceFile_(raceFile) {
    // The computer plays its slots and marks the dangerous nodes.
    race.SetAdvisor(&computer);
    host.SetRace(&race);
    // The board's zoom, palette and danger marks, and who plays each slot, are remembered in
    // the preferences file.
    host.SetPreferences(&preferences);
    host.SetOptionsWindow(&options);
    host.SetMenuActions(&options);
    host.SetFileDialogs(&dialogs);
    options.SetPreferences(&preferences);
    // A preferences file that cannot be read or written is told once, in a message box.
    preferences.SetMessages(&messages);
    options.SetCfgPath(shm::SettingsFilePath());
    shm::PreloadSoundForRaces(options, state, sound);
    QObject::connect(&options, &shm::frmOptions::programEnding, qApp, &QCoreApplication::quit);
    // Network races: the options window's context menu, their own race window.
    net.SetPreferences(&preferences);
  }

  void Start(shm::frmSplash* splash) {
    options.Load(splash);
    shm::ReportAfterSplash(options, [this] { preferences.ReportLoadProblem(); });
    shm::OpenAfterSplash(options, race, host, raceFile_);
    if (!joinLink.isEmpty())
      shm::ReportAfterSplash(options, [this] { net.OpenJoinDialog(joinLink); });
    if (!replayFile.isEmpty())
      shm::ReportAfterSplash(options, [this] { shm::OpenReplay(replayFile, messages); });
    // Not on the way to the window taking its first click.
    shm::ReportAfterSplash(options, [] {
      QTimer::singleShot(kSaveFitsAfterMs, qApp, [] { shm::SaveTextFits(); });
    });
  }

  QString replayFile;  // --replay
  QString joinLink;    // a shmyakalki:// invitation

  shm::Preferences preferences;
  shm::QtMessageBoxes messages;
  shm::QtClipboard clipboard;
  shm::VictorySound sound;
  shm::ClockRandom random;
  shm::players::ComputerPlayers computer{shm::ClockSeed()};
  shm::QtFileDialogs dialogs;
  // The race state lives for the whole run.
  shm::RaceState state;
  shm::RaceWindowHost host;
  shm::Race race;
  shm::frmOptions options;
  shm::NetGameLoader net{options, messages, clipboard, sound, random};

 private:
  QString raceFile_;
};

}  // namespace

namespace shm {

int GameMain(int argc, char* argv[], const StartHooks& hooks) {
  if (const std::optional<shm::CommandLine> answer = shm::AnswerBeforeApplication(argc, argv)) {
    std::fputs(qUtf8Printable(answer->output), stdout);
    return answer->exitCode;
  }
  QApplication app(argc, argv);
  if (hooks.applicationMade) hooks.applicationMade();
  shm::SetApplicationIdentity();
  // Texts fitted to their places in an earlier run are not fitted again; what this run found
  // is written once the options window is up, and at the end.
  shm::UseTextFitsFile(shm::TextFitsFilePath());
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { shm::SaveTextFits(); });
  // The game's texts before any window: the splash is the first to speak.
  const QString language = shm::StartLanguage();
  shm::InstallGameTranslation(app, language);
  const shm::CommandLine command = shm::ParseCommandLine(QCoreApplication::arguments());
  if (command.exitNow) {
    std::fputs(qUtf8Printable(command.output), command.exitCode == 0 ? stdout : stderr);
    return command.exitCode;
  }
  // The options window ends the program when it closes, not the last window closed: between
  // the splash and the options window no window may be shown at all.
  QApplication::setQuitOnLastWindowClosed(false);

  // The splash first; it takes no clicks until the options window it hands over to exists.
  shm::frmSplash* splash = shm::MakeSplash();
  splash->setEnabled(false);
  if (hooks.splashMade) hooks.splashMade(splash->HasControls());

  std::unique_ptr<Game> game;
  shm::AfterFirstPaint(*splash, [&game, splash, &command, &app, &language] {
    // A splash shown as its picture stays so (its controls would paint the same pixels) until
    // a press needs them; a screen reader reads them, so it gets them at once.
    splash->setWindowIcon(shm::GameIcon());
    if (QAccessible::isActive()) splash->CompleteControls();
    shm::InstallQtTranslation(app, language);
    game = std::make_unique<Game>(command.raceFile);
    game->replayFile = command.replayFile;
    game->joinLink = command.joinLink;
    game->Start(splash);
    splash->setEnabled(true);
  });
  splash->show();

  const int code = QApplication::exec();
  if (game) game->sound.Stop();
  return code;
}

}  // namespace shm
