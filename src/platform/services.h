#pragma once

#include <string>

class QImage;

namespace shm {

// The outside needs of the race window beyond message boxes, one small interface each, so that
// the application passes the real ones and tests pass scripted ones.

// The system clipboard, for a picture of the board.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts the picture on the clipboard; on failure fills `error` with a description.
  virtual bool PutImage(const QImage& picture, std::string& error) = 0;
};

// Sound played without waiting for it to end.
class Sound {
 public:
  virtual ~Sound() = default;
  // `file` is a bare name, looked up in the per-user and the installed data folders.
  virtual void Play(const std::string& file) = 0;
};

// Uniform random numbers.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Next() = 0;  // in [0, 1)
};

}  // namespace shm
