#pragma once
// Byte-wise XOR scrambler of saved progress. Every byte of a text, XORed with the key byte at the
// same position (the key repeating), is written as three decimal digits "000".."255", so stored
// entries are strings of digits that show neither key names nor values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Encrypter {
 public:
  // std::invalid_argument when `key` is empty.
  explicit Encrypter(std::string_view key);

  // Exactly 3 x (UTF-8 length of value) digits; "" for "".
  std::string Encipher(std::string_view value) const;
  // The inverse of Encipher; "" for "". One or two characters left over after the last whole
  // group are ignored. FormatError when a group is not three digits in 0..255. Bytes that are not
  // valid UTF-8 come back as U+FFFD.
  std::string Decrypt(std::string_view value) const;
  // Decrypt, then the int or float text (see number_text.h); FormatError or OverflowError.
  int DecryptInt(std::string_view value) const;
  float DecryptFloat(std::string_view value) const;

 private:
  static std::vector<uint8_t> String2Bytes(std::string_view text);
  static std::string Bytes2String(const std::vector<uint8_t>& bytes);

  std::vector<uint8_t> _key;
};
