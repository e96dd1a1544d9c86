/*
 * Reads single settings from the store and puts a default in place of what does not fit. Each
 * reader opens the value's key for its own scope and leaves the field alone if that fails. An
 * absent value is handled by kind: numbers and booleans take the default and write it back, texts
 * become empty, and styles keep what the field held.
 */
#include "settings/settings_values.h"

namespace lumar {

namespace {

std::string Shown(ValueName value) {
  std::string key(value.key);
  // SOFTWARE\LUMAR\Settings\Font is shown as Settings\Font: the match is at 9, and 6 more passes
  // it. A key without a match is shown whole.
  if (const std::size_t product = key.find("LUMAR\\"); product != std::string::npos) {
    key = key.substr(product + 6);
  }
  return "\"" + std::string(value.name) + "\" of " + key;
}

void NoteReplaced(SettingsStore& store, ValueName value, const std::string& stored,
                  const std::string& allowed, const std::string& fallback) {
  store.Note("the setting " + Shown(value) + " is " + stored + ", outside " + allowed +
             "; the default " + fallback + " is used");
}

}  // namespace

void ReadNumber(SettingsStore& store, ValueName value, std::int32_t& field, std::int32_t fallback,
                NumberRange range) {
  OpenedKey opened(store, value.key);
  if (!opened.open()) return;
  std::uint32_t stored = 0;
  if (store.ReadDword(value.name, stored) == ReadResult::kOk) {
    // A stored FFFFFFFF becomes -1 here, so a range may reach below zero. Both bounds are allowed
    // values.
    const auto number = static_cast<std::int32_t>(stored);
    if (number >= range.lowest && number <= range.highest) {
      field = number;
      return;
    }
    NoteReplaced(store, value, std::to_string(number),
                 std::to_string(range.lowest) + " to " + std::to_string(range.highest),
                 std::to_string(fallback));
  }
  // Reached for an absent value, a wrong type and a number out of range; just the last is noted.
  field = fallback;
  store.WriteDword(value.name, static_cast<std::uint32_t>(fallback));
}

void ReadBoolean(SettingsStore& store, ValueName value, bool& field, bool fallback) {
  OpenedKey opened(store, value.key);
  if (!opened.open()) return;
  std::uint32_t stored = 0;
  if (store.ReadDword(value.name, stored) == ReadResult::kOk) {
    field = stored != 0;
    return;
  }
  field = fallback;
  store.WriteDword(value.name, fallback ? 1 : 0);
}

void ReadTextValue(SettingsStore& store, ValueName value, std::string& field,
                   const std::string& fallback) {
  OpenedKey opened(store, value.key);
  if (!opened.open()) return;
  switch (store.ReadText(value.name, field)) {
    case ReadResult::kOk:
      return;
    case ReadResult::kAbsent:
      field.clear();
      return;
    case ReadResult::kWrongType:
      // A value of another type is overwritten with the default, whereas an absent one stays
      // absent.
      field = fallback;
      store.WriteText(value.name, fallback);
      return;
  }
}

void ReadStyle(SettingsStore& store, ValueName value, std::uint8_t& field, std::uint8_t fallback) {
  OpenedKey opened(store, value.key);
  if (!opened.open()) return;
  std::string bytes;
  const ReadResult result = store.ReadBinary(value.name, bytes);
  if (result == ReadResult::kAbsent) return;
  if (result == ReadResult::kOk && bytes.size() <= 1) {
    // An empty binary value is treated like an absent one. Longer data or another type gets the
    // default without a note.
    if (bytes.empty()) return;
    const auto style = static_cast<std::uint8_t>(bytes[0]);
    if ((style & ~kStyleBits) == 0) {
      field = style;
      return;
    }
    NoteReplaced(store, value, std::to_string(style), "the four style bits (0 to 15)",
                 std::to_string(fallback));
  }
  field = fallback;
  store.WriteBinary(value.name, std::string(1, static_cast<char>(fallback)));
}

}  // namespace lumar
