#include "engine/unicode_readings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/unicode_words.h"

namespace lumar {
namespace {

// One step back from UTF-8 on one word. Whole forms of one to four bytes are read back;
// an overlong form, a surrogate or a byte that begins no form says the word was never
// UTF-8; a lead byte whose partner is missing is read as the set allows (KOI8-R lacks no
// byte, so the partner was never there; Windows-1252 lacks five, which a careless program
// dropped, and the lead stays as it came). Latin-1 shows each byte as the character of its
// own number.
struct WordCase {
  const char* name;
  Charset read_as;
  std::u32string word;
  WordUndo undo;
  std::u32string out;  // kUndone only
};

const WordCase kWordCases[] = {
    {"two_byte_forms", Charset::kWindows1251, U"РџСЂРёРІРµС‚", WordUndo::kUndone, U"Привет"},
    {"three_byte_sign", Charset::kWindows1251, U"вЂ”", WordUndo::kUndone, U"—"},
    {"sign_between_letters", Charset::kWindows1251, U"РЅРµвЂ”РґР°", WordUndo::kUndone, U"не—да"},
    {"right_text_is_no_utf8", Charset::kWindows1251, U"Привет", WordUndo::kInvalid, U""},
    {"ascii_and_a_form", Charset::kLatin1, U"cafÃ©", WordUndo::kUndone, U"café"},
    {"question_mark_after_a_form", Charset::kLatin1, U"Ã©?", WordUndo::kUndone, U"é?"},
    {"three_byte_form_after_e0", Charset::kLatin1, U"\u00E0\u00A4\u0085", WordUndo::kUndone,
     U"\u0905"},
    {"overlong_form", Charset::kLatin1, U"\u00E0\u0080\u0080", WordUndo::kInvalid, U""},
    {"highest_form_before_surrogates", Charset::kLatin1, U"\u00ED\u009F\u00BF", WordUndo::kUndone,
     U"\uD7FF"},
    {"surrogate", Charset::kLatin1, U"\u00ED\u00A0\u0080", WordUndo::kInvalid, U""},
    {"four_byte_form", Charset::kLatin1, U"\u00F0\u009F\u0098\u0080", WordUndo::kUndone,
     U"\U0001F600"},
    {"byte_beginning_no_form", Charset::kLatin1, U"Ã©\u00FF", WordUndo::kInvalid, U""},
    {"continuation_byte_first", Charset::kLatin1, U"\u00A9Ã©", WordUndo::kInvalid, U""},
    {"lead_without_partner_in_a_full_set", Charset::kKoi8R, U"ц╘ц", WordUndo::kInvalid, U""},
    {"form_in_a_full_set", Charset::kKoi8R, U"ц╘", WordUndo::kUndone, U"é"},
    {"lead_before_question_mark_in_a_full_set", Charset::kKoi8R, U"ц?", WordUndo::kInvalid, U""},
    {"lead_without_partner_in_a_set_that_lost_bytes", Charset::kWindows1252, U"Ã©Ã",
     WordUndo::kUndone, U"éÃ"},
    {"replacement_character_kept", Charset::kWindows1252, U"Ã©\uFFFD", WordUndo::kUndone,
     U"é\uFFFD"},
    {"character_the_set_lacks", Charset::kKoi8R, U"Ã©", WordUndo::kInvalid, U""},
    {"ascii_only", Charset::kWindows1251, U"file.txt", WordUndo::kUnchanged, U""},
};

class Utf8StepOnWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(Utf8StepOnWord, ReadsWholeFormsBackAndRefusesWhatIsNoUtf8) {
  const WordCase& c = GetParam();
  const UnicodeStep step{UnicodeStepKind::kUtf8ReadAs, c.read_as, c.read_as};
  for (const LostLetters lost : {LostLetters::kLikeliest, LostLetters::kKeepUnsure}) {
    std::u32string out = U"left over";
    EXPECT_EQ(UndoStepOnWord(step, c.word, &WordBits, lost, out), c.undo);
    if (c.undo == WordUndo::kUndone) {
      EXPECT_EQ(out, c.out);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Words, Utf8StepOnWord, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordCase>& word_case) {
                           return std::string(word_case.param.name);
                         });

}  // namespace
}  // namespace lumar
