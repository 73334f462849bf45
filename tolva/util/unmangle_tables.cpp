// The demangler's tables: the operator codes of member names and the standard
// class templates that flags 0x08 and 0x10 write abbreviated.
#include "unmangle_tables.h"
#include "unmangle.h"

#include <string.h>

namespace unmangle_tables {

namespace {

// Parser::name appends the text straight after "operator", so the word operators carry their own
// leading blank: "nw" gives "operator new", while "pl" gives "operator+". Codes are matched whole,
// so "pl" and "apl" cannot be confused and the order of rows does not matter.
const OperatorCode kOperators[] = {
    {"ml", "*"},      {"md", "%"},       {"mi", "-"},          {"rs", ">>"},        {"ne", "!="},
    {"gt", ">"},      {"ge", ">="},      {"or", "|"},          {"aa", "&&"},        {"nt", "!"},
    {"pp", "++"},     {"as", "="},       {"apl", "+="},        {"aml", "*="},       {"amd", "%="},
    {"ars", ">>="},   {"aor", "|="},     {"cm", ","},          {"dv", "/"},         {"pl", "+"},
    {"ls", "<<"},     {"eq", "=="},      {"lt", "<"},          {"le", "<="},        {"ad", "&"},
    {"er", "^"},      {"oo", "||"},      {"co", "~"},          {"mm", "--"},        {"rf", "->"},
    {"ami", "-="},    {"adv", "/="},     {"als", "<<="},       {"aad", "&="},       {"aer", "^="},
    {"rm", "->*"},    {"cl", "()"},      {"vc", "[]"},         {"nw", " new"},      {"nwa", " new[]"},
    {"na", " new[]"}, {"dl", " delete"}, {"dla", " delete[]"}, {"da", " delete[]"},
};

// Each key is the class name with its arguments still mangled, inner lengths included: the 15 in
// "15char_traits__tc" counts "char_traits__tc". The complex rows need their own flag; the string
// and stream rows accept either.
const Abbreviation kAbbreviations[] = {
    {"complex__tf", "float_complex", Unmangle_AbbreviateComplex},
    {"complex__td", "double_complex", Unmangle_AbbreviateComplex},
    {"basic_string__tc15char_traits__tc13allocator__tc", "string",
     Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex},
    {"basic_streambuf__tc15char_traits__tc", "streambuf", Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex},
    {"basic_ios__tc15char_traits__tc", "ios", Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex},
    {"basic_istream__tc15char_traits__tc", "istream", Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex},
    {"basic_ostream__tc15char_traits__tc", "ostream", Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex},
};

// The text is a slice of the mangled name with no terminator at its end, so the lengths must agree
// before memcmp reads it.
bool tables_equals(const char *text, size_t length, const char *word) {
  return strlen(word) == length && memcmp(text, word, length) == 0;
}

}  // namespace

const char *operator_text(const char *code, size_t length) {
  for (const OperatorCode &op : kOperators)
    if (tables_equals(code, length, op.code)) return op.text;
  // Parser::name treats an unknown code as a malformed name.
  return nullptr;
}

const char *abbreviation_of(const char *name, size_t length, int flags) {
  // With neither abbreviation flag set, no row can match.
  for (const Abbreviation &a : kAbbreviations)
    if ((a.flags & flags) && tables_equals(name, length, a.mangled)) return a.written;
  // On NULL, render_class goes on to look for "__t" and parse the arguments itself.
  return nullptr;
}

}  // namespace unmangle_tables
