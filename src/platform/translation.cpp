#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <map>
#include <string>

#include "engine/text_translation.h"
#include "platform/preferences.h"

namespace shm {

namespace {

const QString kRussian = QStringLiteral("ru");

QString& Current() {
  static QString language = kRussian;
  return language;
}

QTranslator*& Installed() {
  static QTranslator* translator = nullptr;
  return translator;
}

// The rules' texts, looked up in the installed translations; each is made once and kept, so
// the views handed out stay valid for the run.
class QtTextTranslator final : public TextTranslator {
 public:
  void Clear() { cache_.clear(); }

  std::string_view Translate(std::string_view source) override {
    if (source.empty()) return source;
    auto it = cache_.find(source);
    if (it == cache_.end()) {
      const std::string key(source);
      const QString text = QCoreApplication::translate(kTextsContext, key.c_str());
      it = cache_.emplace(key, text.toStdString()).first;
    }
    return it->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace

QStringList GameLanguages() { return {kRussian, QStringLiteral("en")}; }

QString ChooseLanguage(const QString& chosen, const QStringList& uiLanguages) {
  const QStringList have = GameLanguages();
  if (have.contains(chosen)) return chosen;
  for (const QString& ui : uiLanguages) {
    // "en-US", "en_GB", "en": the language is the part before the territory.
    const QString language = ui.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    // The C locale names no language; Qt reports it as "C" or as the American English it
    // formats numbers like.
    if (ui == QLatin1String("C") || ui == QLatin1String("POSIX")) return kRussian;
    if (have.contains(language.toLower())) return language.toLower();
  }
  return kRussian;
}

QString StartLanguage() {
  const Preferences preferences;
  QStringList ui = QLocale::system().uiLanguages();
  if (QLocale::system().language() == QLocale::C) {
    // The C locale names no language (Qt reports it as American English): only a LANGUAGE
    // list set on purpose does.
    const QString list = qEnvironmentVariable("LANGUAGE");
    ui = list.isEmpty() ? QStringList{QStringLiteral("C")}
                        : list.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  }
  return ChooseLanguage(preferences.Text(prefkeys::Language()), ui);
}

bool LoadGameTranslation(QTranslator& translator, const QString& language) {
  if (language == kRussian) return false;
  return translator.load(QStringLiteral(":/i18n/shmyakalki_") + language + QStringLiteral(".qm"));
}

void InstallGameTranslation(QCoreApplication& app, const QString& language) {
  static QtTextTranslator texts;
  if (QTranslator* earlier = Installed()) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
    Installed() = nullptr;
  }
  SetTextTranslator(nullptr);
  texts.Clear();
  Current() = kRussian;
  auto* translator = new QTranslator(&app);
  if (!LoadGameTranslation(*translator, language) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return;
  }
  Installed() = translator;
  Current() = language;
  SetTextTranslator(&texts);
}

bool InstallQtTranslation(QCoreApplication& app, const QString& language) {
  // Qt speaks English without a translation; the system's qtbase_en holds nothing to add.
  if (language == QLatin1String("en")) return true;
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

QString CurrentLanguage() { return Current(); }

}  // namespace shm
