// The demangler's type grammar: qualifiers, base types, class names with
// template arguments, pointers, references, member pointers, arrays, function
// types, and the parameter and template-argument lists with 'T' and 'N'.
#include "unmangle.h"
#include "unmangle_parser.h"
#include "unmangle_tables.h"

#include <string.h>

namespace unmangle_detail {

namespace {

bool types_is_digit(char c) { return c >= '0' && c <= '9'; }

// Qualifier bits waiting for a base type or declarator.
enum : unsigned { Packed = 1, Const = 2, Volatile = 4 };

// Qualifiers before a base type, each followed by a blank: "const int".
std::string qualifiers_before(unsigned q) {
  std::string text;
  if (q & Packed) text += "__packed ";
  if (q & Const) text += "const ";
  if (q & Volatile) text += "volatile ";
  return text;
}

// Qualifiers after a declarator, with no blank before them: "char*const".
std::string qualifiers_after(unsigned q) {
  std::string text = qualifiers_before(q);
  if (!text.empty()) text.pop_back();
  return text;
}

// A pending declarator placed between an element or result type and its
// brackets or parameters: "(*)", "(&)", "(A::*)".
std::string parenthesised(const std::string &declarator) {
  if (declarator.empty()) return declarator;
  size_t first = declarator[0] == ' ' ? 1 : 0;
  return "(" + declarator.substr(first) + ")";
}

struct BaseName {
  char code;
  const char *text;
};

const BaseName kBaseNames[] = {
    {'b', "bool"}, {'c', "char"},        {'d', "double"}, {'e', "..."},  {'f', "float"},   {'i', "int"},
    {'l', "long"}, {'r', "long double"}, {'s', "short"},  {'v', "void"}, {'w', "wchar_t"}, {'x', "long long"},
};

}  // namespace

std::string in_angle_brackets(const std::string &name, const std::string &arguments) {
  std::string text = name;
  if (!text.empty() && text.back() == '<') text += ' ';
  text += '<';
  text += arguments;
  if (text.back() == '>') text += ' ';
  text += '>';
  return text;
}

const char *find_text(const char *begin, const char *end, const char *text) {
  size_t length = strlen(text);
  for (const char *p = begin; p + length <= end; ++p)
    if (memcmp(p, text, length) == 0) return p;
  return nullptr;
}

Parser::Nesting::Nesting(Limits &limits) : limits_(limits) {
  if (++limits_.depth > Unmangle_MaxDepth) limits_.exceeded = true;
}

bool Parser::fits(const std::string &text) {
  if (text.size() > Unmangle_MaxText) limits_.exceeded = true;
  return !limits_.exceeded;
}

bool Parser::consume(char c) {
  if (pos_ < end_ && *pos_ == c) {
    ++pos_;
    return true;
  }
  return false;
}

bool Parser::starts_with(const char *text) const {
  size_t length = strlen(text);
  return size_t(end_ - pos_) >= length && memcmp(pos_, text, length) == 0;
}

bool Parser::digit(int &value) {
  if (pos_ >= end_ || !types_is_digit(*pos_)) return false;
  value = *pos_++ - '0';
  return true;
}

bool Parser::digits(std::string &out) {
  const char *start = pos_;
  while (pos_ < end_ && types_is_digit(*pos_)) ++pos_;
  out.assign(start, pos_);
  return pos_ != start && fits(out);
}

// A decimal length: never more than what is left of the name, so it can
// neither wrap nor reach past the end.
bool Parser::number(size_t &value) {
  if (pos_ >= end_ || !types_is_digit(*pos_)) return false;
  const unsigned long long left = (unsigned long long)(end_ - pos_);
  unsigned long long v = 0;
  while (pos_ < end_ && types_is_digit(*pos_)) {
    v = v * 10 + unsigned(*pos_++ - '0');
    if (v > left) return false;
  }
  value = size_t(v);
  return true;
}

bool Parser::type(std::string &out) { return type_with(out, std::string(), Pending()); }

bool Parser::type_with(std::string &out, std::string declarator, Pending pending) {
  Nesting nesting(limits_);
  if (nesting.too_deep()) return false;
  for (;;) {
    if (pos_ >= end_) return false;
    char code = *pos_;
    switch (code) {
      case 'C':
        pending.qualifiers |= Const;
        ++pos_;
        continue;
      case 'V':
        pending.qualifiers |= Volatile;
        ++pos_;
        continue;
      case 'K':
        pending.qualifiers |= Packed;
        ++pos_;
        continue;
      case 'S':
      case 'U':
        ++pos_;
        pending.prefix += qualifiers_before(pending.qualifiers);
        pending.prefix += code == 'S' ? "signed " : "unsigned ";
        pending.qualifiers = 0;
        if (!fits(pending.prefix)) return false;
        continue;
      case 'P':
      case 'R':
        ++pos_;
        declarator = (code == 'P' ? "*" : "&") + qualifiers_after(pending.qualifiers) + declarator;
        pending.qualifiers = 0;
        if (!fits(declarator)) return false;
        continue;
      case 'M': {
        ++pos_;
        std::string owner;
        if (!class_reference(owner)) return false;
        declarator = " " + owner + "::*" + qualifiers_after(pending.qualifiers) + declarator;
        pending.qualifiers = 0;
        if (!fits(declarator)) return false;
        continue;
      }
      case 'A': return array_type(out, declarator, pending);
      case 'F': return function_type(out, declarator, pending);
      default: break;
    }
    std::string base;
    if (!base_type(base)) return false;
    out = pending.prefix + qualifiers_before(pending.qualifiers) + base + declarator;
    return fits(out);
  }
}

// "A" dimension "_" for each 'A' in a row, then the element type:
// written as the element, a blank, the pending declarator and the brackets.
bool Parser::array_type(std::string &out, const std::string &declarator, const Pending &pending) {
  std::string brackets;
  while (consume('A')) {
    std::string dimension;
    if (!digits(dimension) || !consume('_')) return false;
    brackets += "[" + dimension + "]";
    if (!fits(brackets)) return false;
  }
  std::string element;
  if (!type_with(element, std::string(), pending)) return false;
  out = element + " " + parenthesised(declarator) + brackets;
  return fits(out);
}

// "F" parameters "_" result type: written as the result, a blank, the pending
// declarator and the parameters in parentheses.
bool Parser::function_type(std::string &out, const std::string &declarator, const Pending &pending) {
  ++pos_;
  List list;
  std::string parameters;
  if (!item_list(parameters, list, false) || !consume('_')) return false;
  std::string result;
  if (!type_with(result, std::string(), pending)) return false;
  out = result + " " + parenthesised(declarator) + "(" + parameters + ")";
  return fits(out);
}

bool Parser::base_type(std::string &out) {
  char code = *pos_;
  for (const BaseName &base : kBaseNames) {
    if (base.code == code) {
      ++pos_;
      out = base.text;
      return true;
    }
  }
  if (types_is_digit(code) || code == 'Q') return class_reference(out);
  return false;
}

// A class in the length form or the 'Q' form, joined by "::".
bool Parser::class_reference(std::string &out) {
  std::vector<ClassText> parts;
  if (consume('Q')) {
    if (!qualified_class(parts)) return false;
  } else {
    ClassText single;
    if (!class_name(single)) return false;
    parts.push_back(single);
  }
  out.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += "::";
    out += parts[i].full;
    if (!fits(out)) return false;
  }
  return true;
}

// After 'Q': the count (a digit 2 to 9, a letter a to z for 10 to 35, or '1',
// a digit d and '_' for 10 + d), an optional '_', then that many class names.
bool Parser::qualified_class(std::vector<ClassText> &parts) {
  if (pos_ >= end_) return false;
  int count;
  char c = *pos_;
  if (c >= '2' && c <= '9') {
    count = c - '0';
    ++pos_;
  } else if (c >= 'a' && c <= 'z') {
    count = 10 + (c - 'a');
    ++pos_;
  } else if (c == '1' && end_ - pos_ >= 3 && types_is_digit(pos_[1]) && pos_[2] == '_') {
    count = 10 + (pos_[1] - '0');
    pos_ += 3;
  } else {
    return false;
  }
  consume('_');
  for (int i = 0; i < count; ++i) {
    ClassText part;
    if (!class_name(part)) return false;
    parts.push_back(part);
  }
  return true;
}

// A decimal length and that many characters.
bool Parser::class_name(ClassText &out) {
  size_t length;
  if (!number(length) || length == 0 || length > size_t(end_ - pos_)) return false;
  const char *begin = pos_;
  pos_ += length;
  return render_class(begin, pos_, out);
}

bool Parser::render_class(const char *begin, const char *end, ClassText &out) {
  // A local class: "@", digits and "_" before the name are dropped.
  if (*begin == '@') {
    const char *p = begin + 1;
    while (p < end && types_is_digit(*p)) ++p;
    if (p > begin + 1 && p < end && *p == '_') begin = p + 1;
  }
  if (begin == end) return false;
  if (const char *short_name = unmangle_tables::abbreviation_of(begin, size_t(end - begin), flags_)) {
    out.full = out.plain = short_name;
    return true;
  }
  const char *marker = find_text(begin, end, "__t");
  if (marker && marker > begin) {
    Nesting nesting(limits_);
    if (nesting.too_deep()) return false;
    Parser arguments(marker + 3, end, flags_, limits_);
    List list;
    std::string text;
    if (arguments.item_list(text, list, true) && arguments.at_end()) {
      out.plain.assign(begin, marker);
      out.full = in_angle_brackets(out.plain, text);
      return fits(out.full);
    }
    if (limits_.exceeded) return false;
  }
  // Not a template, or arguments that do not parse: the name as it stands.
  out.full.assign(begin, end);
  out.plain = out.full;
  return fits(out.full);
}

// Entries up to '_' or the end, separated by ", "; 'T' d repeats entry d and
// 'N' c d repeats it c times.  A function's list "v" alone is empty.
bool Parser::item_list(std::string &out, List &list, bool template_arguments) {
  out.clear();
  if (!template_arguments && pos_ < end_ && *pos_ == 'v' && (pos_ + 1 == end_ || pos_[1] == '_')) {
    ++pos_;
    return true;
  }
  while (pos_ < end_ && *pos_ != '_') {
    int remembered = list.count < List::kRemembered ? list.count : List::kRemembered;
    if (consume('T')) {
      int d;
      if (!digit(d) || d < 1 || d > remembered) return false;
      if (!add_item(out, list, list.remembered[d - 1])) return false;
    } else if (consume('N')) {
      int copies, d;
      if (!digit(copies) || copies < 2 || !digit(d) || d < 1 || d > remembered) return false;
      const std::string entry = list.remembered[d - 1];
      for (int i = 0; i < copies; ++i)
        if (!add_item(out, list, entry)) return false;
    } else {
      std::string entry;
      bool parsed = (template_arguments && *pos_ == 'X') ? template_value(entry) : type(entry);
      if (!parsed || !add_item(out, list, entry)) return false;
    }
  }
  return true;
}

bool Parser::add_item(std::string &out, List &list, const std::string &item) {
  if (list.count > 0) out += ", ";
  out += item;
  if (list.count < List::kRemembered) list.remembered[list.count] = item;
  ++list.count;
  return fits(out);
}

// 'X' then either an optional 'n', digits and 'Y' (a number), or a length,
// that many characters and 'Y' (a name, demangled when it demangles).
bool Parser::template_value(std::string &out) {
  ++pos_;
  const char *after_x = pos_;
  bool negative = consume('n');
  std::string value;
  if (digits(value) && consume('Y')) {
    out = (negative ? "-" : "") + value;
    return true;
  }
  pos_ = after_x;
  size_t length;
  if (!number(length) || length == 0 || length >= size_t(end_ - pos_)) return false;
  const char *begin = pos_;
  pos_ += length;
  if (!consume('Y')) return false;
  Parser inner(begin, begin + length, flags_ & (Unmangle_AbbreviateStrings | Unmangle_AbbreviateComplex), limits_);
  std::string text;
  if (inner.name(text) && inner.at_end())
    out = text;
  else if (limits_.exceeded)
    return false;
  else
    out.assign(begin, length);
  return fits(out);
}

}  // namespace unmangle_detail
