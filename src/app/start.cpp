#include "app/start.h"

#include <optional>

#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include "engine/texts.h"
#include "files/race_file.h"
#include "files/terminal.h"
#include "netgame/net_game_part.h"
#include "platform/preferences.h"
#include "platform/translation.h"
#include "platform/victory_sound.h"
#include "windows/frm_options.h"
#include "windows/frm_splash.h"

namespace shm {

QString SettingsFilePath() {
  return ConfigFolder() + QLatin1Char('/') + Text(kCfgPath);
}

namespace {

// The answers are printed in the language of the run. --help and --version are answered before
// the application object exists, so their texts are looked up in a translator of their own.
constexpr char kContext[] = "CommandLine";
const char kHelpText[] = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Использование: shmyakalki [параметры] [файл.rsv]\n"
    "Шмякалки: гонка точек на бумаге в клетку для 2-8 игроков.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help     Показать эту справку.\n"
    "  -v, --version  Показать версию программы.\n"
    "  --replay ФАЙЛ  Показать сохранённую гонку в окне «Просмотр гонки».\n"
    "\n"
    "Аргументы:\n"
    "  файл.rsv       Сохранённая гонка, которую открыть сразу.\n");
const char kUnknownOption[] = QT_TRANSLATE_NOOP("CommandLine", "Неизвестный параметр: %1\n");
const char kOneRaceOnly[] = QT_TRANSLATE_NOOP("CommandLine", "Можно открыть только одну гонку.\n");

QString Say(const QTranslator* translator, const char* source) {
  if (translator != nullptr) {
    const QString text = translator->translate(kContext, source);
    if (!text.isEmpty()) return text;
  }
  return QCoreApplication::translate(kContext, source);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QTranslator* translator) {
  QCommandLineParser parser;
  const QCommandLineOption help(
      QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  const QCommandLineOption replay(QStringLiteral("replay"), QString(), QStringLiteral("file"));
  parser.addOption(replay);

  CommandLine result;
  if (!parser.parse(arguments)) {
    result.exitNow = true;
    result.exitCode = 2;
    const QStringList unknown = parser.unknownOptionNames();
    const QString dashes = unknown.isEmpty() || unknown.front().size() == 1 ? QStringLiteral("-")
                                                                           : QStringLiteral("--");
    result.output = unknown.isEmpty()
                        ? parser.errorText() + QLatin1Char('\n')
                        : Say(translator, kUnknownOption).arg(dashes + unknown.front());
    return result;
  }
  if (parser.isSet(help)) {
    result.exitNow = true;
    result.output = Say(translator, kHelpText);
    return result;
  }
  if (parser.isSet(version)) {
    result.exitNow = true;
    result.output = QStringLiteral("shmyakalki %1.%2\n").arg(texts::kVersionMajor).arg(texts::kRevision);
    return result;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    result.exitNow = true;
    result.exitCode = 2;
    result.output = Say(translator, kOneRaceOnly);
    return result;
  }
  // An invitation link, as the desktop entry passes it, is no file.
  if (!files.isEmpty() && files.front().startsWith(QStringLiteral("shmyakalki:"), Qt::CaseInsensitive)) {
    result.joinLink = files.front();
    return result;
  }
  // The desktop entry takes URLs: a race file may come as a file:// one.
  if (!files.isEmpty() && files.front().startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
    const QString local = QUrl(files.front()).toLocalFile();
    if (!local.isEmpty())
      result.raceFile = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
  } else if (!files.isEmpty() && !files.front().isEmpty())
    result.raceFile = QDir::cleanPath(QFileInfo(files.front()).absoluteFilePath());
  if (parser.isSet(replay) && !parser.value(replay).isEmpty())
    result.replayFile = QDir::cleanPath(QFileInfo(parser.value(replay)).absoluteFilePath());
  return result;
}

std::optional<CommandLine> AnswerBeforeApplication(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  // The language of the run, from the preferences and the system, without a display.
  SetApplicationIdentity();
  QTranslator translator;
  const bool translated = LoadGameTranslation(translator, StartLanguage());
  CommandLine command = ParseCommandLine(arguments, translated ? &translator : nullptr);
  // An error may come from an option of Qt's own (-platform, -style...), which the
  // application object takes away: that command line is read again once it exists.
  if (command.exitNow && command.exitCode == 0) return command;
  return std::nullopt;
}

frmSplash* MakeSplash() {
  // The pictures are drawn with the Russian texts.
  if (CurrentLanguage() != GameLanguages().front()) return new frmSplash;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const SplashPicture picture =
      screen != nullptr ? frmSplash::Prepared(screen->devicePixelRatio()) : SplashPicture{};
  return picture.image.isNull() ? new frmSplash : new frmSplash(picture);
}

void OpenAfterSplash(frmOptions& options, Race& race, RaceWindowOps& ops, const QString& path) {
  frmSplash* splash = options.Splash();
  if (path.isEmpty() || splash == nullptr) return;
  // Queued: the options window is shown and the splash has closed before the race opens.
  QObject::connect(
      splash, &frmSplash::handOver, &options,
      [&options, &race, &ops, path] { OpenRaceFrom(race, ops, path, options.ChosenLoadOptions()); },
      Qt::QueuedConnection);
}

void ReportAfterSplash(frmOptions& options, std::function<void()> report) {
  frmSplash* splash = options.Splash();
  if (splash == nullptr) {
    report();
    return;
  }
  QObject::connect(splash, &frmSplash::handOver, &options, std::move(report),
                   Qt::QueuedConnection);
}

namespace {

constexpr int kLatestStartMs = 1000;

// Watches the paint events of the whole application for one that paints the window or any
// of its controls (a window covered by its controls may never get one of its own).
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QWidget& window, std::function<void()> then)
      : QObject(&window), window_(window), then_(std::move(then)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
      // After the paint has reached the screen, not inside it.
      QMetaObject::invokeMethod(this, &FirstPaintWatch::Run, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

  void Run() {
    if (!then_) return;
    std::function<void()> then = std::move(then_);
    then_ = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    then();
  }

 private:
  QWidget& window_;
  std::function<void()> then_;
};

class SoundPreloader final : public QObject {
 public:
  SoundPreloader(QObject* parent, const RaceState& state, VictorySound& sound)
      : QObject(parent), state_(state), sound_(sound) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && state_.SoundOn)
      sound_.Preload(std::string(texts::kSoundFile));
    return QObject::eventFilter(watched, event);
  }

 private:
  const RaceState& state_;
  VictorySound& sound_;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then) {
  auto* watch = new FirstPaintWatch(window, std::move(then));
  QCoreApplication::instance()->installEventFilter(watch);
  // A platform that never paints a window it cannot show (say, on a hidden desktop) must not
  // keep the game from starting.
  QTimer::singleShot(kLatestStartMs, watch, &FirstPaintWatch::Run);
}

void PreloadSoundForRaces(frmOptions& options, const RaceState& state, VictorySound& sound) {
  options.installEventFilter(new SoundPreloader(&options, state, sound));
}

NetGameLoader::NetGameLoader(frmOptions& options, MessageBoxes& boxes, Clipboard& clipboard,
                             Sound& sound, RandomSource& random)
    : options_(options),
      boxes_(boxes),
      clipboard_(clipboard),
      sound_(sound),
      random_(random),
      library_(ModulePath()) {
  // Every symbol it takes from the program is looked up when it loads: one the program lacked
  // would fail the load here, not a call in the middle of a race.
  library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  options_.installEventFilter(this);
}

// NetGame goes before the options window it added its entries to.
NetGameLoader::~NetGameLoader() = default;

QString NetGameLoader::ModulePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/" SHM_NETGAME_MODULE);
}

void NetGameLoader::SetPreferences(Preferences* preferences) {
  preferences_ = preferences;
  if (part_) part_->SetPreferences(preferences);
}

void NetGameLoader::OpenJoinDialog(const QString& invitation) {
  if (NetGamePart* part = Load()) part->OpenJoinDialog(invitation);
}

NetGamePart* NetGameLoader::Load() {
  if (part_ || failed_) return part_.get();
  const auto make = reinterpret_cast<MakeNetGamePart>(library_.resolve(kMakeNetGamePart));
  if (make == nullptr) {
    failed_ = true;
    qWarning("shmyakalki: no network races: %s", qUtf8Printable(library_.errorString()));
    return nullptr;
  }
  part_.reset(make(options_, boxes_, clipboard_, sound_, random_));
  part_->SetPreferences(preferences_);
  return part_.get();
}

bool NetGameLoader::eventFilter(QObject* watched, QEvent* event) {
  // The options window's own context menu is about to open (its controls have not taken the
  // request): its entries are made first, so the menu opens with them.
  if (watched == &options_ && event->type() == QEvent::ContextMenu) {
    options_.removeEventFilter(this);
    Load();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace shm
