/*
 * Keeps registry-style keys and values in one text file. ParseRegistryFile and FormatRegistryFile
 * convert between the UTF-8 file and keys in memory, whose names and texts are Windows-1251. Reads
 * are answered from snapshot_ under the key chosen by OpenKey, so OpenKey has to succeed first. A
 * write goes through Modify, which locks, rereads the file, applies the change and replaces the
 * file as a whole. Between BeginBatch and EndBatch, writes gather in snapshot_ and pending_ and
 * reach the file in a single Modify.
 */
#include "app/registry_file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "text/code_pages.h"
#include "text/windows1251.h"

namespace lumar {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kHexLineWidth = 76;

// ---- names ----

int CompareNames(std::string_view a, std::string_view b) {
  // Bytes are compared after RusUpCase, and a name that is the beginning of another sorts before
  // it. RegistryNameLess and RegistryNamesEqual both rest on this function, so order and equality
  // agree.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Byte x = RusUpCase(static_cast<Byte>(a[i]));
    const Byte y = RusUpCase(static_cast<Byte>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// True when `path` is `key` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view key) {
  if (path.size() < key.size() || !RegistryNamesEqual(path.substr(0, key.size()), key)) {
    return false;
  }
  // The byte after the matching part must be a backslash: A\B lies below A, but AB does not.
  return path.size() == key.size() || path[key.size()] == '\\';
}

// ---- UTF-16LE, as hex(1) and hex(2) carry texts ----

std::string TextToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  // One byte becomes one unit, low byte first: "A" gives 41 00, and the terminating NUL adds 00
  // 00.
  for (const char c : text) {
    const char32_t u = Windows1251ToUnicode(static_cast<Byte>(c));
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  }
  out.append(2, '\0');
  return out;
}

std::optional<std::string> Utf16LeToText(std::string_view bytes) {
  // An odd number of bytes cannot be made of whole units and is refused. Empty input is valid and
  // gives an empty text.
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t unit =
        static_cast<Byte>(bytes[i]) | (static_cast<char32_t>(static_cast<Byte>(bytes[i + 1])) << 8);
    // A surrogate pair is joined so that it yields one character, not two. The units D83D and DE00
    // give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired half is passed on as it is.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = static_cast<Byte>(bytes[i + 2]) |
                           (static_cast<char32_t>(static_cast<Byte>(bytes[i + 3])) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    text.push_back(static_cast<char>(UnicodeToWindows1251OrQuestion(unit)));
  }
  // The terminating NUL belongs to the format, not to the text.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// ---- parsing ----

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  // The carriage return is trimmed too, so lines split at the line feed lose the rest of their
  // CRLF ending.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Takes both letter cases and returns -1 for anything else, which callers must test before using
// the result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text starting at s[0] == '"'; the registry editor escapes only \ and ". Any
// other backslash is kept as it stands, as a hand-written path would need.
std::optional<std::string> ParseQuoted(std::string_view& s) {
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string utf8;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      // On success s is moved past the closing quote, so the caller can check what follows.
      // Without a closing quote s stays as it was.
      s.remove_prefix(i + 1);
      return Utf8ToWindows1251(utf8);
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      // Advancing i here steps over the escaped character, so an escaped quote does not end the
      // text.
      utf8.push_back(s[++i]);
    } else {
      utf8.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ParseHexBytes(std::string_view s) {
  std::string bytes;
  s = TrimLeft(TrimRight(s));
  // Digits must come in pairs with commas between them: "01,ff" gives two bytes, while "1,ff"
  // fails because the comma is read as the second digit. No digits at all means an empty value,
  // but a trailing comma is refused.
  while (!s.empty()) {
    if (s.size() < 2) return std::nullopt;
    const int hi = HexDigit(s[0]);
    const int lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    s = TrimLeft(s.substr(2));
    if (s.empty()) break;
    if (s.front() != ',') return std::nullopt;
    s = TrimLeft(s.substr(1));
    if (s.empty()) return std::nullopt;
  }
  return bytes;
}

// Lowest byte first: 31 is stored as 1f 00 00 00. FormatValue and ReadDword put the number
// together again from the last byte down.
std::string DwordBytes(std::uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// What follows the "=" of a value line. Returns false when it does not follow the format;
// `erase` is set for the "-" that deletes a value.
bool ParseData(std::string_view s, RegistryValue& value, bool& erase) {
  s = TrimRight(TrimLeft(s));
  erase = false;
  if (s == "-") {
    erase = true;
    return true;
  }
  if (!s.empty() && s.front() == '"') {
    auto text = ParseQuoted(s);
    // Only blanks may follow the closing quote; other trailing characters make the line invalid.
    if (!text || !TrimLeft(s).empty()) return false;
    value.type = ValueType::kText;
    value.data = std::move(*text);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    const std::string_view digits = s.substr(6);
    // With at most eight digits v cannot overflow its 32 bits. "dword:1f" gives 31.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value.type = ValueType::kDword;
    value.data = DwordBytes(v);
    return true;
  }
  std::uint32_t type = static_cast<std::uint32_t>(ValueType::kBinary);
  if (s.substr(0, 4) == "hex:") {
    s.remove_prefix(4);
  } else if (s.substr(0, 4) == "hex(") {
    const std::size_t close = s.find("):");
    // The type number needs one to eight digits. In "hex(2):" the bracket is found at 5; a
    // position of 4 means there are no digits, and one above 12 means too many.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    type = 0;
    for (const char c : s.substr(4, close - 4)) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      type = type * 16 + static_cast<std::uint32_t>(d);
    }
    s.remove_prefix(close + 2);
  } else {
    return false;
  }
  auto bytes = ParseHexBytes(s);
  if (!bytes) return false;
  value.type = static_cast<ValueType>(type);
  value.data = std::move(*bytes);
  // The two text types are held decoded in memory, the other types as raw bytes. FormatValue turns
  // texts back into UTF-16 when it writes them as hex.
  if (value.type == ValueType::kText || value.type == ValueType::kExpandText) {
    auto text = Utf16LeToText(value.data);
    if (!text) return false;
    value.data = std::move(*text);
  }
  return true;
}

// A value line: "name"=data or @=data.
bool ParseValueLine(std::string_view line, RegistryValue& value, bool& erase) {
  // The line must not be empty here, which ParseRegistryFile ensures by skipping empty lines. "@"
  // stands for the empty name, and FormatValue writes it back that way.
  if (line.front() == '@') {
    value.name.clear();
    line.remove_prefix(1);
  } else {
    auto name = ParseQuoted(line);
    if (!name) return false;
    value.name = std::move(*name);
  }
  line = TrimLeft(line);
  if (line.empty() || line.front() != '=') return false;
  return ParseData(line.substr(1), value, erase);
}

// The result holds views into text, which must outlive it. A final line feed does not add an empty
// line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(TrimRight(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A hex value may run over several lines, each but the last ending in a backslash.
bool IsHexValueLine(std::string_view line) {
  const std::size_t eq = line.find("\"=hex");
  const std::size_t at = line.rfind("@=hex", 0);
  return eq != std::string_view::npos || at == 0;
}

// ---- formatting ----

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (const char c : Windows1251ToUtf8(text)) {
    // Escapes exactly what ParseQuoted undoes. Working byte by byte is sound in UTF-8, where
    // neither character's code occurs inside a longer sequence.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    // A line feed inside quotes would be taken for the end of the line on the next load, so
    // FormatValue writes texts with such bytes as hex.
    if (static_cast<Byte>(c) < 0x20) return true;
  }
  return false;
}

// Full lines go to out, and the unfinished last one stays in line for the caller to append.
void AppendHexBytes(std::string& line, std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<Byte>(bytes[i]);
    line.push_back(kDigits[b >> 4]);
    line.push_back(kDigits[b & 0xF]);
    if (i + 1 == bytes.size()) break;
    line.push_back(',');
    // The break comes only after a comma, so the last byte is never followed by a backslash. A
    // continuation line starts with two blanks and takes 25 bytes: 2 + 25 * 3 = 77 reaches the
    // width, while 24 bytes give only 74.
    if (line.size() >= kHexLineWidth) {
      out += line;
      out += "\\";
      out += kLineEnd;
      line = "  ";
    }
  }
}

std::string FormatValue(const RegistryValue& v) {
  std::string line = v.name.empty() ? "@" : QuoteText(v.name);
  line += "=";
  std::string data = v.data;
  auto type = static_cast<std::uint32_t>(v.type);
  // A number that is not exactly four bytes long falls through to the hex form, which keeps its
  // bytes as they are.
  if (v.type == ValueType::kDword && data.size() == 4) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<Byte>(data[static_cast<std::size_t>(i)]);
    static constexpr char kDigits[] = "0123456789abcdef";
    line += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) line.push_back(kDigits[(n >> shift) & 0xF]);
    return line + std::string(kLineEnd);
  }
  if (v.type == ValueType::kText && !HasControlByte(data)) {
    return line + QuoteText(data) + std::string(kLineEnd);
  }
  if (v.type == ValueType::kText || v.type == ValueType::kExpandText) data = TextToUtf16Le(data);
  if (v.type == ValueType::kBinary) {
    line += "hex:";
  } else {
    static constexpr char kDigits[] = "0123456789abcdef";
    line += "hex(";
    std::string digits;
    // The loop body runs at least once, so type 0 is written as "hex(0):" and not with empty
    // brackets, which ParseData refuses.
    do {
      digits.insert(digits.begin(), kDigits[type & 0xF]);
      type >>= 4;
    } while (type != 0);
    line += digits + "):";
  }
  std::string out;
  AppendHexBytes(line, data, out);
  return out + line + std::string(kLineEnd);
}

// ---- files ----

bool ReadWholeFile(const std::string& path, std::string& text, bool& absent) {
  absent = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a file that does not exist counts as absent. LoadFile takes that for an empty store,
    // but any other failure for an unreadable one.
    absent = errno == ENOENT;
    return false;
  }
  text.clear();
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal may interrupt the read before any data arrives; that is no error, and the read is
      // tried again.
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data, so the loop goes on with the rest.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  // An existing path is accepted only if it is a folder; stat follows links, so a link to a folder
  // will do.
  if (errno != EEXIST) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Missing parents are created readable by the user alone (0700), as XDG expects; the store's
// own folder is the user's alone even when it already existed.
bool EnsureFolder(const std::string& folder) {
  // The search starts at 1 to pass over the leading slash. For /a/b/c this makes /a and /a/b, and
  // the full path follows after the loop.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (!MakeFolder(folder.substr(0, slash))) return false;
  }
  if (!MakeFolder(folder)) return false;
  return ::chmod(folder.c_str(), 0700) == 0;
}

// Holds an exclusive lock between processes for as long as the object lives. It is taken on a
// separate ".lock" file because ReplaceFile renames a new file over the store, and a lock on the
// store itself would stay with the replaced one.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // The call waits until the lock is free. Failures other than an interrupting signal leave fd_
    // at -1, so callers must ask held().
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  // A copy would close the same descriptor twice and release the lock early.
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

// Keeps a file that could not be parsed: nothing is destroyed silently.
void MoveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + Timestamp();
  std::string target = base;
  struct stat st {};
  // rename would overwrite an existing target, so a free name is looked for by adding -1, -2 and
  // so on. lstat also counts a dangling link as taken.
  for (int n = 1; ::lstat(target.c_str(), &st) == 0; ++n) target = base + "-" + std::to_string(n);
  ::rename(path.c_str(), target.c_str());
}

std::string HomeFolder() {
  // HOME is used only when it is an absolute path; next comes the user's entry in the password
  // database.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/tmp";
}

}  // namespace

// ---- RegistryKey ----

const RegistryValue* RegistryKey::Find(std::string_view name) const {
  for (const RegistryValue& v : values) {
    // The pointer leads into values, so it does not survive a later change to that list.
    if (RegistryNamesEqual(v.name, name)) return &v;
  }
  return nullptr;
}

void RegistryKey::Set(RegistryValue value) {
  for (RegistryValue& v : values) {
    if (RegistryNamesEqual(v.name, value.name)) {
      // An existing value keeps its place and the spelling of its name; only type and data are
      // replaced.
      v.type = value.type;
      v.data = std::move(value.data);
      return;
    }
  }
  values.push_back(std::move(value));
}

void RegistryKey::Remove(std::string_view name) {
  std::erase_if(values, [&](const RegistryValue& v) { return RegistryNamesEqual(v.name, name); });
}

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
  return CompareNames(a, b) < 0;
}

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  return CompareNames(a, b) == 0;
}

// ---- the file format ----

std::optional<RegistryKeys> ParseRegistryFile(std::string_view text) {
  // A UTF-8 byte order mark would otherwise keep the header from matching.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size() || (lines[i] != kHeader && lines[i] != kOldHeader)) return std::nullopt;
  RegistryKeys keys;
  RegistryKey* current = nullptr;
  // Set by the first section line of either kind. It tells values before any section, which are an
  // error, from values under a deletion, where current is null too.
  bool in_section = false;
  for (++i; i < lines.size(); ++i) {
    std::string_view line = TrimLeft(lines[i]);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      std::string_view path = line.substr(1, line.size() - 2);
      if (path.front() == '-') {
        const std::string gone = Utf8ToWindows1251(path.substr(1));
        // Only keys read so far are removed, so a later section may create the same key again.
        std::erase_if(keys, [&](const auto& entry) { return IsAtOrBelow(entry.first, gone); });
        // The section current pointed to may just have been erased.
        current = nullptr;
        in_section = true;
        continue;
      }
      std::string name = Utf8ToWindows1251(path);
      RegistryKey& key = keys[name];
      // A key that appears in several sections is merged into one, under the spelling of its first
      // appearance.
      if (key.path.empty()) key.path = name;
      current = &key;
      in_section = true;
      continue;
    }
    std::string joined(line);
    if (IsHexValueLine(line)) {
      while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
        joined.pop_back();
        // Advancing i here keeps the outer loop from reading the continuation as a line of its
        // own. "01,\" followed by "  02" becomes "01,02".
        joined += TrimLeft(lines[++i]);
      }
    }
    RegistryValue value;
    bool erase = false;
    // Parsing comes before the test for a deleted section, so a malformed line fails the whole
    // file even there.
    if (!ParseValueLine(joined, value, erase)) return std::nullopt;
    if (!in_section) return std::nullopt;
    // The values under a "[-key]" line are ignored, as the registry editor ignores them.
    if (current == nullptr) continue;
    if (erase) {
      current->Remove(value.name);
    } else {
      current->Set(std::move(value));
    }
  }
  return keys;
}

std::string FormatRegistryFile(const RegistryKeys& keys) {
  std::string out(kHeader);
  out += kLineEnd;
  for (const auto& [name, key] : keys) {
    out += kLineEnd;
    out += '[';
    // The path is written from the key's own field rather than the map's name, so each place that
    // creates a key has to fill it in.
    out += Windows1251ToUtf8(key.path);
    out += ']';
    out += kLineEnd;
    for (const RegistryValue& v : key.values) out += FormatValue(v);
  }
  out += kLineEnd;
  return out;
}

// ---- the store ----

RegistryFileStore::RegistryFileStore(std::string folder) : folder_(std::move(folder)) {}

std::string RegistryFileStore::DefaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset, as XDG has it.
  const std::string base =
      (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  return base + "/LUMAR";
}

std::string RegistryFileStore::FilePath() const {
  return folder_ + "/" + std::string(kFileName);
}

std::string RegistryFileStore::FullPath(std::string_view key) const {
  return std::string(kRegistryRoot) + "\\" + std::string(key);
}

// `locked` says that the caller already holds the lock. Passing false while holding it would wait
// forever, since the second FileLock opens its own descriptor. A missing file, or one moved aside,
// counts as loaded with no keys.
RegistryFileStore::LoadResult RegistryFileStore::LoadFile(RegistryKeys& keys, bool locked) {
  keys.clear();
  std::string text;
  bool absent = false;
  if (!ReadWholeFile(FilePath(), text, absent)) {
    return absent ? LoadResult::kLoaded : LoadResult::kUnreadable;
  }
  if (auto parsed = ParseRegistryFile(text)) {
    keys = std::move(*parsed);
    return LoadResult::kLoaded;
  }
  if (!locked) {
    // Move aside only under the lock, so a file another instance has just put right in
    // its place is never taken for the broken one.
    FileLock lock(FilePath() + ".lock");
    if (lock.held()) return LoadFile(keys, true);
  }
  MoveAside(FilePath());
  return LoadResult::kLoaded;
}

bool RegistryFileStore::ReplaceFile(const RegistryKeys& keys) {
  const std::string text = FormatRegistryFile(keys);
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // swaps the file in one step.
  std::string temp = FilePath() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data is flushed before the rename, so the name never comes to stand for a file whose
  // contents were not yet on disk.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), FilePath().c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself last through a power loss.
  if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// `change` gets the keys as just reread under the lock, so it must look up its key there and not
// rely on snapshot_. It must not call Modify itself, which would wait for the lock already held.
// When a step fails, snapshot_ stays as it was.
template <typename Change>
bool RegistryFileStore::Modify(Change change) {
  if (!EnsureFolder(folder_)) return false;
  FileLock lock(FilePath() + ".lock");
  if (!lock.held()) return false;
  RegistryKeys keys;
  // A file that exists but cannot be read is never replaced: it may hold good values.
  if (LoadFile(keys, true) == LoadResult::kUnreadable) return false;
  change(keys);
  if (!ReplaceFile(keys)) return false;
  snapshot_ = std::move(keys);
  return true;
}

bool RegistryFileStore::KeyExists(std::string_view key) {
  RegistryKeys loaded;
  // Outside a batch the file is read into a local copy, which leaves the values of the open key in
  // snapshot_ undisturbed.
  if (!batching_) LoadFile(loaded, false);
  const RegistryKeys& keys = batching_ ? snapshot_ : loaded;
  const std::string full = FullPath(key);
  for (const auto& entry : keys) {
    // A key also exists when only something below it is stored.
    if (IsAtOrBelow(entry.first, full)) return true;
  }
  return false;
}

bool RegistryFileStore::OpenKey(std::string_view key) {
  // Cleared first, so a failed call leaves no key open, and not the previous one.
  open_key_.clear();
  const std::string full = FullPath(key);
  if (batching_) {
    if (snapshot_.find(full) == snapshot_.end()) {
      // A key that could not be created at the end of the batch is not opened now.
      if (!EnsureFolder(folder_)) return false;
      snapshot_[full].path = full;
      // An entry without a value only creates the key when EndBatch applies it.
      pending_.push_back({full, std::nullopt});
    }
    open_key_ = full;
    return true;
  }
  // Values are as fresh as this load: reads that follow use the snapshot and do not see what
  // another instance writes afterwards.
  LoadFile(snapshot_, false);
  if (snapshot_.find(full) == snapshot_.end()) {
    const bool created = Modify([&](RegistryKeys& keys) {
      RegistryKey& k = keys[full];
      if (k.path.empty()) k.path = full;
    });
    if (!created) return false;
  }
  open_key_ = full;
  return true;
}

void RegistryFileStore::CloseKey() {
  open_key_.clear();
}

const RegistryValue* RegistryFileStore::FindOpenValue(std::string_view name) const {
  // With no key open the readers report kAbsent, the same as for a missing value.
  if (open_key_.empty()) return nullptr;
  const auto key = snapshot_.find(open_key_);
  return key == snapshot_.end() ? nullptr : key->second.Find(name);
}

ReadResult RegistryFileStore::ReadDword(std::string_view name, std::uint32_t& value) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  // The caller's variable is left untouched unless the result is kOk, so a default put there
  // beforehand survives.
  if (v->type != ValueType::kDword || v->data.size() != 4) return ReadResult::kWrongType;
  value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<Byte>(v->data[static_cast<std::size_t>(i)]);
  }
  return ReadResult::kOk;
}

ReadResult RegistryFileStore::ReadText(std::string_view name, std::string& value) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  if (v->type != ValueType::kText && v->type != ValueType::kExpandText) {
    return ReadResult::kWrongType;
  }
  // The text ends at its first NUL; without one, find returns npos and the whole text is taken.
  value = v->data.substr(0, v->data.find('\0'));
  return ReadResult::kOk;
}

ReadResult RegistryFileStore::ReadBinary(std::string_view name, std::string& bytes) {
  const RegistryValue* v = FindOpenValue(name);
  if (v == nullptr) return ReadResult::kAbsent;
  if (v->type != ValueType::kBinary) return ReadResult::kWrongType;
  bytes = v->data;
  return ReadResult::kOk;
}

bool RegistryFileStore::WriteValue(RegistryValue value) {
  if (open_key_.empty()) return false;
  if (batching_) {
    RegistryKey& key = snapshot_[open_key_];
    if (key.path.empty()) key.path = open_key_;
    // Copied here so that reads within the batch see the new value, then moved into pending_ for
    // the file.
    key.Set(value);
    pending_.push_back({open_key_, std::move(value)});
    return true;
  }
  return Modify([&](RegistryKeys& keys) {
    // Creates the key again if another instance removed it after OpenKey.
    RegistryKey& key = keys[open_key_];
    if (key.path.empty()) key.path = open_key_;
    key.Set(std::move(value));
  });
}

bool RegistryFileStore::WriteDword(std::string_view name, std::uint32_t value) {
  return WriteValue({std::string(name), ValueType::kDword, DwordBytes(value)});
}

bool RegistryFileStore::WriteText(std::string_view name, std::string_view value) {
  return WriteValue({std::string(name), ValueType::kText, std::string(value)});
}

bool RegistryFileStore::WriteBinary(std::string_view name, std::string_view bytes) {
  return WriteValue({std::string(name), ValueType::kBinary, std::string(bytes)});
}

void RegistryFileStore::BeginBatch() {
  // Batches do not nest: a second call changes nothing, and the first EndBatch ends the batch.
  if (batching_) return;
  LoadFile(snapshot_, false);
  batching_ = true;
}

bool RegistryFileStore::EndBatch() {
  if (!batching_) return true;
  batching_ = false;
  // A batch that only read, or wrote nothing new to a key, leaves the file untouched.
  if (pending_.empty()) return true;
  std::vector<PendingChange> changes = std::move(pending_);
  pending_.clear();
  // Applied to the file as it is now, so values another instance wrote meanwhile stay.
  return Modify([&](RegistryKeys& keys) {
    // Changes are applied in the order they were made, so the last write to a value wins.
    for (PendingChange& change : changes) {
      RegistryKey& key = keys[change.key];
      if (key.path.empty()) key.path = change.key;
      if (change.value) key.Set(std::move(*change.value));
    }
  });
}

}  // namespace lumar
