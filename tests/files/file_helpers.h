#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace shm::test {

inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Names the rows of a parameter table after their `name` field.
struct ByName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// A sample of tests/data.
QString DataPath(std::string_view name);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// UTF-8 text as the files store it: Windows-1251.
QByteArray Cp1251(std::string_view utf8);

// A fresh folder that disappears with the test.
class TempFolder {
 public:
  TempFolder();
  QString Path(std::string_view name) const;
  QString Root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Runs `body` in a child process (for what must not touch this one: another user, a private
// mount namespace) and returns the text it returned, or "child died".
std::string InChild(const std::function<std::string()>& body);

// Whether this process ignores file permissions (root does), so that a read-only file or
// folder cannot make a write fail.
bool PermissionsIgnored();

}  // namespace shm::test
