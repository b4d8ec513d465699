/*
 * Test doubles for the platform services: message boxes record each box shown and answer Yes/No
 * boxes from a queued script, random draws come from a queue, and the clipboard keeps the last
 * image or fails on demand. Tests fill `answers`, `draws` or `fail` first, then read `shown`,
 * `calls` and `last`.
 */
#include "scripted_services.h"

#include <algorithm>

namespace shm::test {

Answer ScriptedMessages::Message(const std::string& text, Icon icon, Buttons buttons,
                                 const std::string& title) {
  shown.push_back({text, icon, buttons, title});
  if (onMessage) onMessage(shown.back());
  // OK boxes return before the script, so they never use up a queued answer.
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (answers.empty()) return Answer::No;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::vector<std::string> ScriptedMessages::Texts() const {
  std::vector<std::string> out;
  for (const ShownMessage& m : shown) out.push_back(m.text);
  return out;
}

int ScriptedMessages::Count(const std::string& text) const {
  return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                        [&](const ShownMessage& m) { return m.text == text; }));
}

double ScriptedRandom::Next() {
  // An exhausted script yields 0.0 rather than failing.
  if (draws.empty()) return 0.0;
  const double d = draws.front();
  draws.pop_front();
  return d;
}

bool RecordingClipboard::PutImage(const QImage& picture, std::string& error) {
  ++calls;
  // A failing put still counts in `calls` but leaves `last` as it was.
  if (fail) {
    error = failure;
    return false;
  }
  last = picture;
  return true;
}

}  // namespace shm::test
