// The debug start of the game until the options window arrives: it builds the real services,
// plays one race with the default settings and ends when the race window closes.

#include <QApplication>
#include <QTimer>

#include "engine/race.h"
#include "engine/race_state.h"
#include "platform/clipboard.h"
#include "platform/message_boxes.h"
#include "platform/random_source.h"
#include "platform/translation.h"
#include "platform/victory_sound.h"
#include "windows/race_window_host.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Shmyakalki"));
  QApplication::setOrganizationName(QStringLiteral("Quorvane"));
  // The race window decides when the program ends, not the last box closed.
  QApplication::setQuitOnLastWindowClosed(false);
  shm::InstallQtTranslation(app);

  shm::QtMessageBoxes messages;
  shm::QtClipboard clipboard;
  shm::VictorySound sound;
  shm::ClockRandom random;

  shm::RaceState state;
  state.GamerCount = 2;
  shm::RaceWindowHost host(messages, clipboard, sound, random);
  shm::Race race(state, host);
  host.SetRace(&race);
  QObject::connect(&host, &shm::RaceWindowHost::windowClosed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  shm::NewRaceSettings settings;
  settings.names[0] = "Зяблик";
  settings.names[1] = "Пончик";
  // The race begins once the event loop runs, as after a click on the new-race button.
  QTimer::singleShot(0, &app, [&] {
    if (!race.NewRace(settings).started) QCoreApplication::exit(1);
  });
  return QApplication::exec();
}
