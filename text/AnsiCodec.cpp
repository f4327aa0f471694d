#include "text/AnsiCodec.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvik {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// Windows-1251 conversions are on every hot path of a load and a save, so the converter is
// opened once. The program runs on one thread.
UConverter* Cp1251() {
  static ConverterPtr conv = [] {
    ConverterPtr c = OpenConverter("windows-1251");
    if (!c) throw std::runtime_error("The Windows-1251 converter is not available");
    return c;
  }();
  return conv.get();
}

std::string Decode(UConverter* conv, std::string_view bytes) {
  if (bytes.empty()) return {};
  ucnv_reset(conv);
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> wide(bytes.size() + 1);
  int32_t n = ucnv_toUChars(conv, wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    wide.resize(n + 1);
    n = ucnv_toUChars(conv, wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
  }
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
    throw std::runtime_error("Text conversion failed");
  std::string out;
  out.reserve(n * 2);
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(wide.data(), i, n, c);
    char buf[4];
    int32_t len = 0;
    UBool err = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, c, err);
    if (err) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(buf, len);
    }
  }
  return out;
}

}  // namespace

bool AnsiCodec::IsAscii(std::string_view text) {
  for (unsigned char ch : text) {
    if (ch >= 0x80) return false;
  }
  return true;
}

std::string AnsiCodec::ToUtf8(std::string_view ansi) {
  // Most cells are URLs, so ICU is skipped for them.
  if (IsAscii(ansi)) return std::string(ansi);
  return Decode(Cp1251(), ansi);
}

std::optional<std::string> AnsiCodec::FirstUnencodable(std::string_view utf8) {
  UConverter* conv = Cp1251();
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return std::string(utf8.substr(start, i - start));
    if (c < 0x80) continue;
    UChar wide[2];
    int32_t wideLen = 0;
    U16_APPEND_UNSAFE(wide, wideLen, c);
    ucnv_reset(conv);
    UErrorCode status = U_ZERO_ERROR;
    char out[8];
    // The stop callback turns "no mapping" into an error instead of a substitute '?'.
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t n = ucnv_fromUChars(conv, out, sizeof out, wide, wideLen, &status);
    if (U_FAILURE(status) || n != 1) return std::string(utf8.substr(start, i - start));
  }
  return std::nullopt;
}

std::string AnsiCodec::FromUtf8(std::string_view utf8) {
  // ASCII text is valid UTF-8 and fits, so it needs no check.
  if (IsAscii(utf8)) return std::string(utf8);
  if (auto bad = FirstUnencodable(utf8)) {
    throw std::runtime_error("The character \"" + *bad + "\" cannot be stored in Windows-1251");
  }
  UConverter* conv = Cp1251();
  ucnv_reset(conv);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::vector<UChar> wide(utf8.size() + 1);
  int32_t wideLen = 0;
  {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
      UChar32 c;
      U8_NEXT(s, i, length, c);
      U16_APPEND_UNSAFE(wide.data(), wideLen, c);
    }
  }
  std::string out(wideLen + 1, '\0');
  const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), wide.data(),
                                    wideLen, &status);
  if (U_FAILURE(status)) throw std::runtime_error("Text conversion failed");
  out.resize(n);
  return out;
}

std::string AnsiCodec::DecodeCodePage(std::string_view bytes, int codePage) {
  if (codePage == 1251) return ToUtf8(bytes);
  ConverterPtr conv;
  const std::string names[] = {"windows-" + std::to_string(codePage),
                               "cp" + std::to_string(codePage), "ibm-" + std::to_string(codePage)};
  for (const auto& name : names) {
    conv = OpenConverter(name.c_str());
    if (conv) break;
  }
  if (!conv) conv = OpenConverter("windows-1252");
  if (!conv) throw std::runtime_error("No converter for code page " + std::to_string(codePage));
  return Decode(conv.get(), bytes);
}

}  // namespace tarvik
