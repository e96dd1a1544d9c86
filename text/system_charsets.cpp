#include "text/system_charsets.h"

#include <iconv.h>

#include <bit>

namespace lumar {
namespace {

// Unicode in the machine's own byte order, so the output needs no reordering.
constexpr const char* kUnicode =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

class Converter {
 public:
  explicit Converter(const std::string& from) : cd_(iconv_open(kUnicode, from.c_str())) {}
  ~Converter() {
    if (known()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool known() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  bool Convert(std::string_view bytes, std::u32string& out) {
    out.assign(bytes.size() + 1, U'\0');  // no charset gives more characters than bytes
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t to_left = out.size() * sizeof(char32_t);
    if (iconv(cd_, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &to, &to_left) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - to_left / sizeof(char32_t));
    return in_left == 0;
  }

 private:
  iconv_t cd_;
};

}  // namespace

SystemDecoding DecodeWithSystemCharset(std::string_view charset, std::string_view bytes,
                                       std::u32string& out) {
  out.clear();
  // A name holding a "/" would ask the converter for transliteration or other modes.
  if (charset.empty() || charset.find('/') != std::string_view::npos)
    return SystemDecoding::kUnknownCharset;
  Converter converter{std::string(charset)};
  if (!converter.known()) return SystemDecoding::kUnknownCharset;
  if (!converter.Convert(bytes, out)) {
    out.clear();
    return SystemDecoding::kInvalidBytes;
  }
  return SystemDecoding::kDecoded;
}

}  // namespace lumar
