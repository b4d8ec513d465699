#pragma once

#include <string_view>

// lupdate finds the rules' texts by this marker (the literal name is what it looks for); without
// Qt the marker is the text itself. Spelled exactly as Qt spells it, so that both may be seen.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace shm {

// The context the texts of the rules, the file routines and the other text tables are marked
// in; the window side looks them up there.
inline constexpr char kTextsContext[] = "Texts";

// Puts a text of the tables in the players' language. The windows install one; without it (the
// headless runner, the rules' own tests) every text is its Russian source, byte for byte.
class TextTranslator {
 public:
  virtual ~TextTranslator() = default;
  // The text to show for `source`, a marked text of a table; it must stay valid for the run.
  virtual std::string_view Translate(std::string_view source) = 0;
};

// The translator used from now on; null: none.
void SetTextTranslator(TextTranslator* translator);

// `source` as the players read it: translated when a translator is installed, else itself.
std::string_view Tr(std::string_view source);

}  // namespace shm
