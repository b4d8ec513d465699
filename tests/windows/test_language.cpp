// Linked into a window test that runs in more than one language: SHM_TEST_LANGUAGE ("en")
// installs that language's translation as the game does at its start, before any window is
// made. Without it the test runs in Russian, the texts' own language.
#include <QCoreApplication>

#include "platform/translation.h"

namespace {

void InstallTestLanguage() {
  const QString language = qEnvironmentVariable("SHM_TEST_LANGUAGE");
  if (language.isEmpty()) return;
  shm::InstallGameTranslation(*QCoreApplication::instance(), language);
  if (shm::CurrentLanguage() != language)
    qFatal("no translation for the language %s", qPrintable(language));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallTestLanguage)
