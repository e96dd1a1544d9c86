// The mail and web stage of the run on arbitrary lines, written as UTF-8 and in a code page,
// decoded at once and with its words waiting: never crashes; leaves a text without any of
// the forms' marks alone; keeps line ends in step with the lines; and waiting words put back
// as they stood give back exactly the text that went in, wherever no header was unfolded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mail_web_decoding.h"
#include "fuzz/fuzz_lines.h"

namespace {

using lumar::TextLines;

bool HasMarks(const TextLines& lines) {
  for (const auto& line : lines) {
    if (line.find_first_of("=*%\\") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TextLines input = lumar::fuzz::SplitAtNewlines(bytes);
  const lumar::MailWebKinds all{{true, true}, true, true};
  for (const lumar::WrittenForm form :
       {lumar::WrittenForm{true}, lumar::WrittenForm{false, lumar::Charset::kKoi8R}}) {
    TextLines text = input;
    std::vector<std::string> ends(text.size(), "\n");
    const lumar::MailWebDone done = lumar::DecodeMailWeb(text, all, form, &ends);
    if (ends.size() != text.size() || text.size() > input.size()) __builtin_trap();
    if (!done.decoded() && text.size() == input.size() && text != input) __builtin_trap();
    if ((done.decoded() || !done.notes.empty()) && !HasMarks(input)) __builtin_trap();
  }
  TextLines waiting = input;
  std::vector<lumar::DeferredWord> deferred;
  const lumar::MailWebKinds words{{true, true}, false, false};
  lumar::DecodeMailWeb(waiting, words, lumar::WrittenForm{}, nullptr, &deferred);
  std::vector<lumar::EncodedWordNote> notes;
  lumar::PutDeferredWords(waiting, deferred, nullptr, notes);
  if (waiting.size() == input.size() && waiting != input) __builtin_trap();
  if (!notes.empty()) __builtin_trap();
  return 0;
}
