#pragma once

#include <QLibrary>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "engine/race.h"
#include "engine/window_ops.h"

class QTranslator;
class QWidget;

namespace shm {

class Clipboard;
class frmOptions;
class frmSplash;
class MessageBoxes;
class NetGamePart;
class Preferences;
class RandomSource;
class Sound;
class VictorySound;

// Where race.cfg lives: the per-user configuration folder, never the working directory.
QString SettingsFilePath();

// What the command line asks for.
struct CommandLine {
  QString raceFile;  // a race to open once the splash has given way; empty for none
  QString replayFile;  // --replay: a saved race to watch in "Просмотр гонки"; empty for none
  QString joinLink;  // a shmyakalki:// invitation: the join dialog opens with it; empty for none
  bool exitNow = false;  // --help or --version answered, or a usage error
  int exitCode = 0;
  QString output;  // what to print before exiting
};

// Reads the program's arguments (the program name first): one optional race file, --help and
// --version. A relative race file is taken from the working directory of the start.
// The answers are translated by `translator` when one is given, else by the application's.
CommandLine ParseCommandLine(const QStringList& arguments, const QTranslator* translator = nullptr);

// The answer to --help or --version, read from the program's own arguments before the
// application object exists (that needs a display, the answer does not); nothing for any other
// command line.
std::optional<CommandLine> AnswerBeforeApplication(int argc, const char* const* argv);

// Opens `path` once the splash of `options` has handed over, as the options window's open flow
// does once its dialog has returned that path: the same checks and the same messages. Call
// right after options.Load().
void OpenAfterSplash(frmOptions& options, Race& race, RaceWindowOps& ops, const QString& path);

// Runs `report` once the splash of `options` has handed over and the options window is shown
// (at once when there is no splash). Call right after options.Load().
void ReportAfterSplash(frmOptions& options, std::function<void()> report);

// The splash the game starts with: drawn from the picture made with the game for the screen's
// device pixel ratio when there is one that looks like the controls would here (no font is
// loaded for it), else with its controls.
frmSplash* MakeSplash();

// Runs `then` once, from the event loop, right after `window` has been painted for the first
// time (at the latest a second from now): the game shows its splash and builds everything else
// behind it. Call before the window is shown.
void AfterFirstPaint(QWidget& window, std::function<void()> then);

// Starts loading the victory sound in the background whenever a race begins with the sound on
// (the options window hides for it), so that it plays at once when it is due, while a run
// without such a race never loads the sound module.
void PreloadSoundForRaces(frmOptions& options, const RaceState& state, VictorySound& sound);

// Network races (NetGame), from their module (src/netgame/net_game_part.h), which is loaded the
// first time a person asks for one: when the options window's context menu, whose entries are
// NetGame's, is about to open, or for a shmyakalki:// invitation. Until then a start loads no
// network library.
class NetGameLoader final : public QObject {
 public:
  NetGameLoader(frmOptions& options, MessageBoxes& boxes, Clipboard& clipboard, Sound& sound,
                RandomSource& random);
  ~NetGameLoader() override;

  void SetPreferences(Preferences* preferences);
  void OpenJoinDialog(const QString& invitation);
  // NetGame, made now if it was not yet; null where the module cannot be loaded (said as a
  // warning, as for the sound module).
  NetGamePart* Load();

  bool eventFilter(QObject* watched, QEvent* event) override;

  // Where the module lies: beside the sound module.
  static QString ModulePath();

 private:
  frmOptions& options_;
  MessageBoxes& boxes_;
  Clipboard& clipboard_;
  Sound& sound_;
  RandomSource& random_;
  Preferences* preferences_ = nullptr;
  QLibrary library_;
  std::unique_ptr<NetGamePart> part_;
  bool failed_ = false;
};

}  // namespace shm
