// The open and save dialogs as Qt file dialogs, exercised for real: a timer finds the modal
// dialog, looks at it and answers it.
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "files/file_texts.h"
#include "files/terminal.h"
#include "platform/file_dialogs.h"
#include "platform/preferences.h"

using namespace shm;

namespace {

QList<FileFilter> RaceFilter() {
  return {{Text(filetexts::kRaceFilter), Text(filetexts::kRacePattern)},
          {Text(filetexts::kAllFilter), Text(filetexts::kAllPattern)}};
}

struct Seen {
  QString title;
  QStringList filters;
  QStringList filterDetailsShown;
  QString selectedFilter;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
  QFileDialog::Options options;
  QWidget* parent = nullptr;
  bool enabled = false;
  QString directory;
  QString proposedName;
  bool found = false;
};

// Answers the next modal file dialog with `answer` once it is up.
void AnswerNextDialog(Seen& seen, std::function<void(QFileDialog&)> answer) {
  // The zero-delay timer fires only once the Show call has entered the modal dialog's event loop.
  // If no file dialog is modal yet, it schedules itself again and retries on each turn of the
  // loop. `seen` is captured by reference, so it must outlive the Show call. `answer` is copied,
  // so every retry keeps its own copy.
  QTimer::singleShot(0, qApp, [&seen, answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      // Not up yet: look again.
      AnswerNextDialog(seen, answer);
      return;
    }
    seen.found = true;
    seen.title = dialog->windowTitle();
    seen.filters = dialog->nameFilters();
    // The combo box and the name edit are looked up by object name. When a dialog has no such
    // child, `filterDetailsShown` and `proposedName` stay empty instead of failing here.
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
      for (int i = 0; i < types->count(); ++i) seen.filterDetailsShown << types->itemText(i);
    }
    seen.selectedFilter = dialog->selectedNameFilter();
    seen.mode = dialog->acceptMode();
    seen.fileMode = dialog->fileMode();
    seen.options = dialog->options();
    seen.parent = dialog->parentWidget();
    seen.enabled = dialog->isEnabled();
    // The folder is stored as an absolute path. Tests compare it through `canonicalPath`, so
    // symbolic links in the temporary paths do not make the same folder look different.
    seen.directory = dialog->directory().absolutePath();
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      seen.proposedName = name->text();
    // Everything above is read before `answer` runs, because accepting or rejecting ends the
    // dialog and returns from the Show call.
    answer(*dialog);
  });
}

// Acts like a user: it types `name` into the dialog's file-name edit and calls the dialog's
// `accept` slot through the meta-object system. A failed `QVERIFY` here returns only from this
// helper; the test goes on but is marked failed.
void Accept(QFileDialog& dialog, const QString& name) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit != nullptr);
  edit->setText(name);
  QVERIFY(QMetaObject::invokeMethod(&dialog, "accept"));
}

}  // namespace

class FileDialogsTest : public QObject {
  Q_OBJECT

 private:
  // `dir` holds the files the tests choose. `home` replaces the user's home, so the documents
  // folder and the preferences file belong to the test.
  QTemporaryDir dir;
  QTemporaryDir home;
  std::unique_ptr<Preferences> preferences;
  // Built on `*preferences`, so it is rebuilt in `init` each time `preferences` is.
  std::unique_ptr<QtFileDialogs> dialogs;

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(home.isValid());
    // A home of our own: its documents folder and the preferences file are the test's.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    // The documents folder must exist: with no remembered folder, `dialogsAsAsked` expects the
    // dialog to start there.
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));
  }
  void init() {
    // The preferences file is deleted first, so each test starts with no remembered folder.
    QFile::remove(home.filePath(QStringLiteral("preferences.ini")));
    preferences = std::make_unique<Preferences>(home.filePath(QStringLiteral("preferences.ini")));
    // `Kind::QtOwn` asks for Qt's own dialog. `platformDialogsByDefault` checks that this sets
    // `DontUseNativeDialog`.
    dialogs = std::make_unique<QtFileDialogs>(*preferences, QtFileDialogs::Kind::QtOwn);
  }

  void nameFilters();
  void dialogsAsAsked_data();
  void dialogsAsAsked();
  void cancelGivesEmptyText_data();
  void cancelGivesEmptyText();
  void saveOverExistingFileAsksNothing();
  void extensionOfTheChosenName_data();
  void extensionOfTheChosenName();
  void platformDialogsByDefault();
  void disabledOwnerDoesNotDisableTheDialog();
  void startsInTheLastFolderUsed_data();
  void startsInTheLastFolderUsed();
};

// `NameFilters` writes each pair as "description (pattern)". The race description already ends in
// its pattern, so the pattern shows twice. The catch-all entry shows it once.
void FileDialogsTest::nameFilters() {
  QCOMPARE(NameFilters(RaceFilter()),
           (QStringList{QStringLiteral("Файл с играми (*.rsv) (*.rsv)"),
                        QStringLiteral("Все файлы (*)")}));
}

void FileDialogsTest::dialogsAsAsked_data() {
  QTest::addColumn<bool>("open");
  QTest::newRow("open") << true;
  QTest::newRow("save") << false;
}

// Open and save get the same title. Both use the `AnyFile` mode, so the dialog itself never
// refuses a missing file; that check is left to the caller. Both also skip the overwrite question.
void FileDialogsTest::dialogsAsAsked() {
  QFETCH(bool, open);
  QWidget owner;
  owner.show();
  Seen seen;
  const QString chosen = dir.filePath(QStringLiteral("a.rsv"));
  AnswerNextDialog(seen, [&](QFileDialog& d) { Accept(d, chosen); });

  const QString title = Text(filetexts::kDialogTitle);
  const QString ext = Text(filetexts::kDefaultExtension);
  const QString result = open ? dialogs->ShowOpen(&owner, RaceFilter(), title, ext)
                              : dialogs->ShowSave(&owner, RaceFilter(), title, ext);

  QVERIFY(seen.found);
  QCOMPARE(result, chosen);
  QCOMPARE(seen.title, QStringLiteral("Загрузка игры"));
  QCOMPARE(seen.mode, open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
  QVERIFY(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
  QCOMPARE(seen.parent, &owner);
  QVERIFY(seen.enabled);
  // The first pair is the initial filter; the list shows the descriptions as they are.
  QCOMPARE(seen.filters, NameFilters(RaceFilter()));
  // Trimmed because the dialog may pad a filter's text.
  QCOMPARE(seen.selectedFilter.trimmed(), QStringLiteral("Файл с играми (*.rsv)"));
  QCOMPARE(seen.filterDetailsShown.size(), 2);
  QCOMPARE(seen.filterDetailsShown[0].trimmed(), QStringLiteral("Файл с играми (*.rsv)"));
  QCOMPARE(seen.filterDetailsShown[1].trimmed(), QStringLiteral("Все файлы"));
  // No file name proposed; nothing chosen before, so the documents folder to start from.
  QVERIFY(seen.proposedName.isEmpty());
  QCOMPARE(QDir(seen.directory).canonicalPath(),
           QDir(home.filePath(QStringLiteral("Documents"))).canonicalPath());
  // The chosen file's folder is remembered in the preferences.
  QCOMPARE(preferences->LastFolder(), dir.path());
}

void FileDialogsTest::startsInTheLastFolderUsed_data() {
  QTest::addColumn<bool>("firstOpen");
  QTest::addColumn<bool>("thenOpen");
  QTest::addColumn<bool>("cancelFirst");
  QTest::newRow("open, then save") << true << false << false;
  QTest::newRow("save, then open") << false << true << false;
  QTest::newRow("save, then save") << false << false << false;
  QTest::newRow("a cancelled dialog changes nothing") << true << true << true;
}

// Before each row, the remembered folder is set from `earlier.rsv` inside `dir`, so the first
// dialog opens in `dir`. Accepting `races/one.rsv` moves the remembered folder to `races`;
// cancelling leaves it at `dir`. The second dialog must start wherever the first one left it, in
// either mode.
void FileDialogsTest::startsInTheLastFolderUsed() {
  QFETCH(bool, firstOpen);
  QFETCH(bool, thenOpen);
  QFETCH(bool, cancelFirst);
  const QString races = dir.filePath(QStringLiteral("races"));
  QVERIFY(QDir().mkpath(races));
  preferences->SetLastFolderOf(dir.filePath(QStringLiteral("earlier.rsv")));

  const QString title = Text(filetexts::kDialogTitle);
  const QString ext = Text(filetexts::kDefaultExtension);
  // No owner is passed, so the dialog has no parent widget.
  auto show = [&](bool open) {
    return open ? dialogs->ShowOpen(nullptr, RaceFilter(), title, ext)
                : dialogs->ShowSave(nullptr, RaceFilter(), title, ext);
  };
  Seen first;
  AnswerNextDialog(first, [&](QFileDialog& d) {
    if (cancelFirst)
      d.reject();
    else
      Accept(d, races + QStringLiteral("/one.rsv"));
  });
  show(firstOpen);
  QVERIFY(first.found);
  QCOMPARE(QDir(first.directory).canonicalPath(), QDir(dir.path()).canonicalPath());

  Seen second;
  AnswerNextDialog(second, [](QFileDialog& d) { d.reject(); });
  show(thenOpen);
  QVERIFY(second.found);
  QCOMPARE(QDir(second.directory).canonicalPath(),
           QDir(cancelFirst ? dir.path() : races).canonicalPath());
  // Kept for the next run.
  QCOMPARE(Preferences(home.filePath(QStringLiteral("preferences.ini"))).LastFolder(),
           cancelFirst ? dir.path() : races);
}

// Reuses the two open/save rows of `dialogsAsAsked`.
void FileDialogsTest::cancelGivesEmptyText_data() { dialogsAsAsked_data(); }

void FileDialogsTest::cancelGivesEmptyText() {
  QFETCH(bool, open);
  Seen seen;
  AnswerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
  const QString result =
      open ? dialogs->ShowOpen(nullptr, RaceFilter(), QStringLiteral("t"), QStringLiteral("*.rsv"))
           : dialogs->ShowSave(nullptr, RaceFilter(), QStringLiteral("t"), QStringLiteral("*.rsv"));
  QVERIFY(seen.found);
  QVERIFY(result.isEmpty());
}

// The file exists before the save dialog is accepted. Because of `DontConfirmOverwrite`, accepting
// should return its path without another question.
void FileDialogsTest::saveOverExistingFileAsksNothing() {
  const QString existing = dir.filePath(QStringLiteral("old.rsv"));
  {
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Save]\r\n");
  }
  Seen seen;
  bool askedTwice = false;
  AnswerNextDialog(seen, [&](QFileDialog& d) {
    Accept(d, existing);
    // A question of the dialog's own would be the modal widget now.
    askedTwice = QApplication::activeModalWidget() != nullptr &&
                 QApplication::activeModalWidget() != &d;
    // If the dialog is still open after accepting, it is rejected, so `ShowSave` returns instead
    // of leaving the test waiting.
    if (d.isVisible()) d.reject();
  });
  const QString result = dialogs->ShowSave(nullptr, RaceFilter(), QStringLiteral("t"),
                                          QStringLiteral("*.rsv"));
  QVERIFY(!askedTwice);
  QCOMPARE(result, existing);
}

// Only saving adds the extension, and only when the last path part has no dot at all. So `game`
// becomes `game.rsv`, while `game.` and `game.txt` stay as typed. In `a.b/game` the dot lies in
// the folder, so the result is `a.b/game.rsv`. Opening returns whatever was typed.
void FileDialogsTest::extensionOfTheChosenName_data() {
  QTest::addColumn<bool>("open");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  QTest::newRow("open: a name without an extension, as typed") << true << QStringLiteral("game") << QStringLiteral("game");
  QTest::newRow("save: a name without an extension gets .rsv") << false << QStringLiteral("game") << QStringLiteral("game.rsv");
  QTest::newRow("save: .rsv stays") << false << QStringLiteral("game.rsv") << QStringLiteral("game.rsv");
  QTest::newRow("save: .RSV stays") << false << QStringLiteral("GAME.RSV") << QStringLiteral("GAME.RSV");
  // The flow says that the name must end in .RSV.
  QTest::newRow("save: another extension stays") << false << QStringLiteral("game.txt") << QStringLiteral("game.txt");
  QTest::newRow("save: a name ending in a dot stays") << false << QStringLiteral("game.") << QStringLiteral("game.");
  QTest::newRow("save: a dot in the folder only") << false << QStringLiteral("a.b/game") << QStringLiteral("a.b/game.rsv");
}

// The flow, not the dialog, reports a missing file or a name that does not end in ".rsv".
void FileDialogsTest::extensionOfTheChosenName() {
  QFETCH(bool, open);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  // Creates the `a.b` folder, so the row that saves `a.b/game` points into a folder that exists.
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a.b")));
  Seen seen;
  AnswerNextDialog(seen, [&](QFileDialog& d) { Accept(d, dir.filePath(typed)); });
  const QString ext = Text(filetexts::kDefaultExtension);
  const QString chosen = open ? dialogs->ShowOpen(nullptr, RaceFilter(), QStringLiteral("t"), ext)
                              : dialogs->ShowSave(nullptr, RaceFilter(), QStringLiteral("t"), ext);
  QVERIFY(seen.found);
  QCOMPARE(chosen, dir.filePath(result));
}

// Unless told otherwise the dialogs are the platform's where it has its own (here, offscreen,
// it has none and Qt's stand in), with the same title and filters; Qt's own when asked for.
void FileDialogsTest::platformDialogsByDefault() {
  // A `QtFileDialogs` made without a kind wants the platform's dialog. Offscreen there is none, so
  // Qt's dialog appears but without `DontUseNativeDialog`, and its title, filters and options must
  // still match. The fixture's `QtOwn` dialogs, shown right after in the same pass, must set that
  // flag.
  for (const bool open : {true, false}) {
    QtFileDialogs platform(*preferences);
    Seen seen;
    AnswerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
    const QString title = Text(filetexts::kDialogTitle);
    const QString ext = Text(filetexts::kDefaultExtension);
    if (open)
      platform.ShowOpen(nullptr, RaceFilter(), title, ext);
    else
      platform.ShowSave(nullptr, RaceFilter(), title, ext);
    QVERIFY(seen.found);
    QVERIFY(!seen.options.testFlag(QFileDialog::DontUseNativeDialog));
    QCOMPARE(seen.title, QStringLiteral("Загрузка игры"));
    QCOMPARE(seen.filters, NameFilters(RaceFilter()));
    QCOMPARE(seen.selectedFilter.trimmed(), QStringLiteral("Файл с играми (*.rsv)"));
    QVERIFY(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));

    Seen own;
    AnswerNextDialog(own, [](QFileDialog& d) { d.reject(); });
    dialogs->ShowOpen(nullptr, RaceFilter(), title, ext);
    QVERIFY(own.found);
    QVERIFY(own.options.testFlag(QFileDialog::DontUseNativeDialog));
  }
}

// The dialog is parented to a disabled owner, yet it must come up enabled, as `seen.enabled`
// shows, so it can still be answered.
void FileDialogsTest::disabledOwnerDoesNotDisableTheDialog() {
  QWidget owner;
  owner.show();
  owner.setEnabled(false);
  Seen seen;
  AnswerNextDialog(seen, [](QFileDialog& d) { d.reject(); });
  dialogs->ShowOpen(&owner, RaceFilter(), QStringLiteral("t"), QStringLiteral("*.rsv"));
  QVERIFY(seen.found);
  QVERIFY(seen.enabled);
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
