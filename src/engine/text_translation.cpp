/*
 * Keeps one global translator pointer: Tr passes a text through it when one is set, and returns
 * the text unchanged otherwise.
 */
#include "text_translation.h"

namespace shm {

namespace {
TextTranslator* g_translator = nullptr;
}  // namespace

void SetTextTranslator(TextTranslator* translator) { g_translator = translator; }

std::string_view Tr(std::string_view source) {
  return g_translator != nullptr ? g_translator->Translate(source) : source;
}

}  // namespace shm
