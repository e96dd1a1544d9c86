#include "engine/word_reader.h"

#include "text/letter_classes.h"

namespace lumar {
namespace {

constexpr std::size_t kMaxWordLength = 255;
constexpr char kLineBreak = '\r';

bool IsSeparatorChar(char c) {
  return IsSeparator(static_cast<Byte>(c));
}

}  // namespace

void WordReader::ResetWordReader(const TextLines& lines) {
  lines_ = &lines;
  line_ = 0;
  position_ = 1;
}

bool WordReader::NextChar(char& c) {
  if (lines_ == nullptr || line_ >= lines_->size()) return false;
  const std::string& current = (*lines_)[line_];
  if (position_ <= current.size()) {
    c = current[position_ - 1];
    ++position_;
    return true;
  }
  // A line without a word is skipped whole. When the skipped line is the last one the
  // reader stays on it at its first character, so a later call reads it after all.
  for (;;) {
    c = kLineBreak;
    if (line_ + 1 >= lines_->size()) return false;
    ++line_;
    position_ = 1;
    if (LineHasWord((*lines_)[line_])) return true;
  }
}

std::string WordReader::NextWord() {
  for (;;) {
    std::string word;
    char c = ' ';
    bool more = true;
    while (more && IsSeparatorChar(c)) more = NextChar(c);
    if (!more) return word;
    word.push_back(c);
    // The character that ends the word is consumed, even when it is the one past the
    // length limit, so the next word starts after it.
    while (NextChar(c) && !IsSeparatorChar(c) && word.size() < kMaxWordLength) {
      word.push_back(c);
    }
    if (HasVaryingLetters(word)) return word;
  }
}

bool LineHasWord(std::string_view line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != ' ' && line[i + 1] != ' ') return true;
  }
  return false;
}

bool HasVaryingLetters(std::string_view word) {
  if (word.empty()) return false;
  if (word.size() == 1) return true;
  // In a word of four or more the first and the last character are not looked at.
  const std::string_view middle = word.size() >= 4 ? word.substr(1, word.size() - 2) : word;
  for (std::size_t i = 0; i + 1 < middle.size(); ++i) {
    if (middle[i] != middle[i + 1]) return true;
  }
  return false;
}

}  // namespace lumar
