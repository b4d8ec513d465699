// Шмякалки: the one place where the real objects are built and wired together.

#include <QApplication>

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
  // The options window ends the program when it closes, not the last window closed: between
  // the splash and the options window no window may be shown at all.
  QApplication::setQuitOnLastWindowClosed(false);
  shm::InstallQtTranslation(app);

  shm::QtMessageBoxes messages;
  shm::QtClipboard clipboard;
  shm::VictorySound sound;
  shm::ClockRandom random;
  shm::QtFileDialogs dialogs;

  // The race state lives for the whole run.
  shm::RaceState state;
  // The board's zoom, palette and danger marks, and who plays each slot, are remembered in the
  // preferences file.
  shm::Preferences boardPreferences;
  shm::RaceWindowHost host(messages, clipboard, sound, random);
  host.SetPreferences(&boardPreferences);
  shm::Race race(state, host);
  host.SetRace(&race);

  shm::frmOptions options(state, race, host, messages, dialogs);
  host.SetOptionsWindow(&options);
  host.SetMenuActions(&options);
  options.SetPreferences(&boardPreferences);
  options.Load();

  return QApplication::exec();
}
