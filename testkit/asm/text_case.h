// Letter-case conversion of the assembler's names (ASCII only).
#pragma once

#include <cctype>
#include <string>

namespace testkit::asm_ {

inline std::string upper_case(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

inline std::string lower_case(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace testkit::asm_
