#include "file_helpers.h"

#include <unistd.h>

#include <stdexcept>

#include <QFile>

#include "files/code_page.h"

namespace shm::test {

QString DataPath(std::string_view name) {
  return QStringLiteral(SHM_TEST_DATA) + QLatin1Char('/') + Q(name);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray Cp1251(std::string_view utf8) { return ToCodePage(Q(utf8)); }

TempFolder::TempFolder() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
}

QString TempFolder::Path(std::string_view name) const {
  return dir_.path() + QLatin1Char('/') + Q(name);
}

bool PermissionsIgnored() { return ::geteuid() == 0; }

}  // namespace shm::test
