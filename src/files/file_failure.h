#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace shm {

// A failure while a file or a value from a file is handled, carrying the description that the
// caller's handler shows after "Описание ошибки: " (in Russian, like the platform's own).
class FileFailure : public std::runtime_error {
 public:
  explicit FileFailure(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}

  const QString& Description() const { return description_; }

 private:
  QString description_;
};

}  // namespace shm
