#include "save/encrypter.h"

#include <stdexcept>

#include "save/number_text.h"
#include "save/prefs_errors.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 sequence at bytes[i]: how long its lead byte says it is, and how many of its bytes
// are well-formed (ranges of the Unicode standard: no overlong forms, no surrogates, nothing
// above U+10FFFF). A sequence cut short is replaced by one U+FFFD for its well-formed bytes, and an
// invalid lead byte by one U+FFFD of its own, as decoders of the standard do.
struct Sequence {
  size_t length;
  size_t wellFormed;
};

Sequence ReadSequence(const std::vector<uint8_t>& bytes, size_t i) {
  const uint8_t lead = bytes[i];
  if (lead < 0x80) return {1, 1};
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, 0};
  }
  size_t good = 1;
  while (good < length && i + good < bytes.size()) {
    const uint8_t byte = bytes[i + good];
    if (good == 1 ? (byte < low || byte > high) : (byte & 0xC0) != 0x80) break;
    ++good;
  }
  return {length, good};
}

}  // namespace

Encrypter::Encrypter(std::string_view key) : _key(String2Bytes(key)) {
  if (_key.empty()) throw std::invalid_argument("the scrambling key must not be empty");
}

std::string Encrypter::Encipher(std::string_view value) const {
  const std::vector<uint8_t> bytes = String2Bytes(value);
  std::string out;
  out.reserve(bytes.size() * 3);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned group = bytes[i] ^ _key[i % _key.size()];
    out.push_back(static_cast<char>('0' + group / 100));
    out.push_back(static_cast<char>('0' + group / 10 % 10));
    out.push_back(static_cast<char>('0' + group % 10));
  }
  return out;
}

std::string Encrypter::Decrypt(std::string_view value) const {
  const size_t count = value.size() / 3;
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) {
    unsigned group = 0;
    for (size_t k = 0; k < 3; ++k) {
      const char c = value[3 * i + k];
      if (c < '0' || c > '9') throw FormatError("saved value is not a sequence of three-digit groups");
      group = group * 10 + static_cast<unsigned>(c - '0');
    }
    if (group > 255) throw FormatError("saved value has a group above 255");
    bytes[i] = static_cast<uint8_t>(group ^ _key[i % _key.size()]);
  }
  return Bytes2String(bytes);
}

int Encrypter::DecryptInt(std::string_view value) const { return ParseInt(Decrypt(value)); }

float Encrypter::DecryptFloat(std::string_view value) const { return ParseFloat(Decrypt(value)); }

std::vector<uint8_t> Encrypter::String2Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string Encrypter::Bytes2String(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const Sequence sequence = ReadSequence(bytes, i);
    if (sequence.wellFormed == sequence.length) {
      text.append(reinterpret_cast<const char*>(bytes.data() + i), sequence.length);
    } else {
      text += kReplacement;
    }
    i += sequence.wellFormed > 0 ? sequence.wellFormed : 1;
  }
  return text;
}
