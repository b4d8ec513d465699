/*
 * Test helpers for files and processes: paths into the test data folder, whole-file reads and
 * writes that throw std::runtime_error on failure, UTF-8 to code page conversion, and a temporary
 * folder. It also runs a function in a forked child whose text comes back through a pipe.
 */
#include "file_helpers.h"

#include <sys/wait.h>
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
  // A short write counts as a failure, just as a failed open does.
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

std::string InChild(const std::function<std::string()>& body) {
  int ends[2];
  // Setup failures return a text starting with "skip" instead of throwing.
  if (::pipe(ends) != 0) return "skip no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "skip no fork";
  if (child == 0) {
    ::close(ends[0]);
    std::string report;
    try {
      report = body();
    } catch (const std::exception& failure) {
      report = std::string("exception ") + failure.what();
    }
    const char* p = report.data();
    std::size_t left = report.size();
    // Loops because write may take only part of the report at a time.
    while (left > 0) {
      const ssize_t n = ::write(ends[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string report;
  char buffer[4096];
  ssize_t n = 0;
  // Reads until end of file, which comes once the child exits, since the parent's own write end
  // was closed above.
  while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives "child died" in place of whatever it wrote.
  return WIFEXITED(status) ? report : "child died";
}

bool PermissionsIgnored() { return ::geteuid() == 0; }

}  // namespace shm::test
