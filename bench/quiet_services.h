#pragma once

// The platform's services as a benchmark of the race window needs them: no dialog waits, no
// clipboard, no sound, and the same random draws on every run.
#include <random>
#include <string>

#include <QImage>

#include "platform/services.h"

namespace shm::bench {

class QuietMessages final : public MessageBoxes {
 public:
  using MessageBoxes::Message;
  Answer Message(const std::string&, Icon, Buttons buttons, const std::string&) override {
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
  }
  void SetBusy(bool) override {}
};

class NoClipboard final : public Clipboard {
 public:
  bool PutImage(const QImage&, std::string&) override { return true; }
};

class NoSound final : public Sound {
 public:
  void Play(const std::string&) override {}
};

class FixedRandom final : public RandomSource {
 public:
  double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

 private:
  std::mt19937 gen_{2092};
};

}  // namespace shm::bench
