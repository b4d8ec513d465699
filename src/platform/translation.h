#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace shm {

// The languages the game speaks, Russian (the texts' own) first.
QStringList GameLanguages();

// The language to speak: `chosen` (the players' choice in the menus) when the game has it,
// else the first of the system's `uiLanguages` that it has ("en-US" is English), else Russian.
// The C and POSIX locales are Russian.
QString ChooseLanguage(const QString& chosen, const QStringList& uiLanguages);

// The language of this run: the choice remembered in the preferences, else the system's
// (QLocale::system().uiLanguages(), which follows LANGUAGE and LANG). The application's
// identity must be set; the application object need not exist.
QString StartLanguage();

// Loads the game's own translation into `translator`; false for Russian, which needs none, and
// for a language without one.
bool LoadGameTranslation(QTranslator& translator, const QString& language);

// Installs the game's translation for `language`: the forms' and windows' texts, and the
// rules' and files' texts through the engine's translator, in place of the one installed
// before. Nothing for Russian. Windows made before keep their texts.
void InstallGameTranslation(QCoreApplication& app, const QString& language);

// Installs Qt's own translation for `language` (the standard buttons and file dialogs); false
// when this system has none. English is Qt's own language and needs none.
bool InstallQtTranslation(QCoreApplication& app, const QString& language);

// The language of the translation installed by InstallGameTranslation ("ru" before).
QString CurrentLanguage();

}  // namespace shm
