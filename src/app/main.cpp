// Шмякалки: the one place where the real objects are built and wired together.

#include <QApplication>
#include <cstdio>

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
#include "windows/frm_options.h"
#include "windows/race_window_host.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  shm::SetApplicationIdentity();
  const shm::CommandLine command = shm::ParseCommandLine(QCoreApplication::arguments());
  if (command.exitNow) {
    std::fputs(qUtf8Printable(command.output), command.exitCode == 0 ? stdout : stderr);
    return command.exitCode;
  }
  // The options window ends the program when it closes, not the last window closed: between
  // the splash and the options window no window may be shown at all.
  QApplication::setQuitOnLastWindowClosed(false);
  shm::InstallQtTranslation(app);

  shm::Preferences preferences;
  shm::QtMessageBoxes messages;
  shm::QtClipboard clipboard;
  shm::VictorySound sound;
  shm::ClockRandom random;
  shm::QtFileDialogs dialogs(preferences);

  // The race state lives for the whole run.
  shm::RaceState state;
  shm::RaceWindowHost host(messages, clipboard, sound, random);
  shm::Race race(state, host);
  host.SetRace(&race);

  shm::frmOptions options(state, race, host, messages, dialogs);
  host.SetOptionsWindow(&options);
  host.SetMenuActions(&options);
  options.SetCfgPath(shm::SettingsFilePath());
  shm::PreloadSoundForRaces(options, state, sound);
  options.Load();
  shm::OpenAfterSplash(options, race, host, command.raceFile);

  const int code = QApplication::exec();
  sound.Stop();
  return code;
}
