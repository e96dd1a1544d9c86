#pragma once
// The checks on the winner of a Unicode text's readings: of twin readings between
// Windows-1251 and Mac Cyrillic the one with letters where the other has signs, of readings
// that score alike the one that undoes more words, and no claim when a rival of other
// characters cannot be told from the winner.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/reading_choice.h"
#include "engine/unicode_readings.h"
#include "engine/unicode_sample_readings.h"

namespace lumar {

// The reading only turns letters of the text as it stands into signs ("Если" into "…сли",
// "С этой" into "‘ этой": Windows-1251 read as Mac Cyrillic undone on right text). It puts
// no word right, and a repair that does nothing else is never claimed.
bool OnlySignsForLetters(const SampleReading& reading, const SampleReading& as_is);

// The same, or a reading that only makes capitals of small letters as well: the rivals that
// the text as it stands comes first against where it reads as Russian prose.
bool OnlySignsOrCapitalsForLetters(const SampleReading& reading, const SampleReading& as_is);

// The twins between Windows-1251 and Mac Cyrillic of the readings `each` (the text as it
// stands among them) that are not among `each`: for a sample of a few words, those of a
// reading whose words hold a sign ("‘раза" read back as "Фраза"); for any sample, those that read a
// lone sign of the text as prose writes one alone where that reading does not ("‚ данный" read back
// as "В данный"). The sample leaves lone signs out, so the first look cannot find such a twin: it
// reads the sample's words alike.
std::vector<UnicodeSteps> TwinsToWeigh(const std::vector<UnicodeSteps>& each,
                                       const std::vector<std::u32string>& lone_signs,
                                       const std::vector<std::u32string>& sample);

// Each reading's `lone`: the text's lone signs read by its steps.
void ReadLoneSigns(std::vector<SampleReading>& readings,
                   const std::vector<std::u32string>& lone_signs);

// Whether `reading` holds more of what prose holds than its twin `other`: more places as
// prose, or as many and more Russian word forms where the two differ, or as many of those
// and more words inside a sentence in the case the dictionary writes them in
// (`words_in_dictionary_case`: "название языка", "в Ярославле"). A letter model that sees
// no case and charges a sign little more than an unlikely letter scores the twins of a word
// alike ("Фраза" and "Сраза" of "‘раза", "языка" and "Изыка" of "€зыка", "языка" and
// "Языка" of "▀ч√ър"), which the word list and the dictionary tell apart.
bool HoldsMoreProse(const SampleReading& reading, const SampleReading& other);

// How near (in bits) a twin must score to be weighed against the winner.
constexpr double kTwinMarginBits = 24.0;

// Windows-1251 and Mac Cyrillic place the small letters alike and differ in the capitals,
// "я" and "ё", which the other one holds signs for. Two readings that differ only there
// (the text as it stands against a reading between the two, or one code page read as
// another against the same from the twin) score alike under a letter model that charges a
// sign little more than an unlikely letter; the one with letters where its twin has signs
// out of place ("Идентификаторы", not "»дентификаторы"; "В данный", not "‚ данный") is the
// right one, not one whose letters stand where the other has signs placed as prose places
// them ("%s»не", not "%sИне"), nor one whose letters join no Russian letter. Where the two
// hold as many such places, the one whose words are Russian word forms where the other's
// are not ("Фраза", not "Сраза").
std::size_t PreferLetters(const std::vector<SampleReading>& readings, const ReadingChoice& choice,
                          std::size_t winner);

// The readings whose twin has letters where they have signs and may take their place as
// PreferLetters would: when no reading won, they leave the weighing (the twin pair
// "”кажите" and "Укажите", Mac Cyrillic and Windows-1251 read as KOI8-R, split the choice
// between them; so do Windows-1251 read as Mac Cyrillic as it stands and undone). The text
// as it stands may be such a reading, but takes no twin's place.
std::vector<bool> TwinsOfFewerLetters(const std::vector<SampleReading>& readings,
                                      const ReadingChoice& choice);

// The readings that only undo part of what another of as many steps undoes: every word is
// that one's or stands as it came ("ˆ" that Windows-1251 read as Latin-1 leaves, where
// Windows-1252 reads it back as "€"), and the other reads the sample at least as well, or
// the words the two read otherwise are ones the part's steps could not take at all. When
// no reading won, they leave the weighing: the two split the choice between them; so they
// do when one of them won, whose repair would leave the rest misread.
std::vector<bool> PartsOfOtherReadings(const std::vector<SampleReading>& readings,
                                       const ReadingChoice& choice);

// Windows-1252 and Latin-1 differ only at 0x80..0x9F, where Latin-1 keeps the control
// characters: a Windows-1251 dash read as Latin-1 is U+0097, which Windows-1252 has no byte
// for. The two readings then score alike on the words both undo; the one that undoes more
// words is the way back, and the other would leave a line misread. Unless it holds less of
// prose than the winner: twins between Windows-1251 and Mac Cyrillic read the words alike,
// and the one that changes more lone signs may change them into less likely ones ("‚" and
// "С" for a lone "В" and "—" that Mac Cyrillic read as CP866 leaves "В" and "╤").
std::size_t PreferMoreWordsUndone(const std::vector<SampleReading>& readings,
                                  const ReadingChoice& choice, std::size_t winner);

// Of readings of as many steps that read the sample into the same words, the one whose
// steps every word could take: Mac Cyrillic and Windows-1251 read as CP866 put the small
// letters back alike, but only Mac Cyrillic has the capitals CP866 shows ("ИМЯФАЙЛА"),
// which the other leaves as they stood and its repair of the line cannot read back.
std::size_t PreferFewerWordsRefused(const std::vector<SampleReading>& readings, std::size_t winner);

// Another reading of other characters that the sample cannot tell from the winner: the
// two differ only where the weighing does not look (a word that one of them reads as a lone
// sign, "‚ данный" against "В данный") or in the case of a word's first letter, which the
// model does not see ("указывать Явно" against "указывать явно": Mac Cyrillic "я" is
// Windows-1251 "Я") where the dictionary does not tell the case either. Either may be
// right, so neither is claimed. A rival with fewer letters where the winner has signs lost
// to the winner on that ground already.
// With `as_is_first` (the text as it stands reads as Russian prose does), the text as it
// stands wins against a rival that only makes capitals of its small letters.
bool HasTiedRival(const std::vector<SampleReading>& readings,
                  const std::vector<ReadingCandidate>& candidates, const ReadingChoice& choice,
                  std::size_t winner, bool as_is_first);

// The text holds a lone sign that the winner leaves a sign and its twin reading between
// Windows-1251 and Mac Cyrillic makes a word of one letter ("‚ данный" is Mac Cyrillic
// "В данный" read as Windows-1251), and the twin reads the sample words as well: the sample,
// which leaves lone signs out, cannot tell the two apart.
bool TwinGivesLoneLetters(const UnicodeSteps& steps, const std::vector<std::u32string>& words,
                          const std::vector<std::u32string>& lone_signs);

}  // namespace lumar
