#pragma once

class QCoreApplication;

namespace shm {

// Installs Qt's own Russian translation, whatever the system's locale: the game speaks Russian
// only. Returns false when the translation is not installed on this system.
bool InstallQtTranslation(QCoreApplication& app);

}  // namespace shm
