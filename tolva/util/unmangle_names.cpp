// The demangler's name grammar: the member name and its separator, function
// template arguments, the class, static and const/volatile marks and the
// parameter list, put together under the caller's flags.
#include "unmangle.h"
#include "unmangle_parser.h"
#include "unmangle_tables.h"

#include <string.h>

namespace unmangle_detail {

namespace {

enum class MemberKind { plain, constructor, destructor, operator_code, conversion };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals(const char *begin, const char *end, const char *text) {
  size_t length = strlen(text);
  return size_t(end - begin) == length && memcmp(begin, text, length) == 0;
}

bool begins_with(const char *begin, const char *end, const char *text) {
  size_t length = strlen(text);
  return size_t(end - begin) >= length && memcmp(begin, text, length) == 0;
}

}  // namespace

// The "__" that ends the member name, or NULL.  For a conversion operator it
// follows the type after "__op"; otherwise it is the first "__" after the first
// character, moved forward over further underscores, with something after it.
const char *Parser::separator() {
  const char *begin = pos_;
  if (begins_with(begin, end_, "__op")) {
    Parser conversion(begin + 4, end_, flags_, limits_);
    std::string ignored;
    if (conversion.type(ignored) && begins_with(conversion.pos_, end_, "__")) return conversion.pos_;
    return nullptr;
  }
  for (const char *p = begin + 1; p + 1 < end_; ++p) {
    if (p[0] == '_' && p[1] == '_') {
      while (p + 2 < end_ && p[2] == '_') ++p;
      return p + 2 < end_ ? p : nullptr;
    }
  }
  return nullptr;
}

// After "tF": the template arguments, either between the first "_<" and the
// next '>' or straight from here; the real separator is the next "__" after
// them.  Leaves the cursor behind that separator.
bool Parser::function_template(std::string &arguments, bool &angle_form) {
  List list;
  const char *open = find_text(pos_, end_, "_<");
  angle_form = open != nullptr;
  const char *after;
  if (angle_form) {
    const char *close = static_cast<const char *>(memchr(open + 2, '>', size_t(end_ - (open + 2))));
    if (!close) return false;
    Parser inside(open + 2, close, flags_, limits_);
    if (!inside.item_list(arguments, list, true) || !inside.at_end()) return false;
    after = close + 1;
  } else {
    if (!item_list(arguments, list, true)) return false;
    after = pos_;
  }
  const char *real_separator = find_text(after, end_, "__");
  if (!real_separator) return false;
  pos_ = real_separator + 2;
  return true;
}

bool Parser::name(std::string &out) {
  Nesting nesting(limits_);
  if (nesting.too_deep() || pos_ >= end_) return false;
  const char *begin = pos_;
  const bool leading_underscores = begins_with(begin, end_, "__");
  const char *member_end = separator();

  if (!member_end) {
    // Not mangled, unless it is "__" and an operator code standing alone.
    if (!leading_underscores) return false;
    const char *op = unmangle_tables::operator_text(begin + 2, size_t(end_ - begin - 2));
    if (!op) return false;
    pos_ = end_;
    out = (flags_ & Unmangle_ClassOnly) ? std::string() : std::string("operator") + op;
    return true;
  }

  // The member name.
  MemberKind kind = MemberKind::plain;
  const char *op = nullptr;
  std::string conversion_type;
  if (equals(begin, member_end, "__ct")) {
    kind = MemberKind::constructor;
  } else if (equals(begin, member_end, "__dt")) {
    kind = MemberKind::destructor;
  } else if (begins_with(begin, member_end, "__op")) {
    kind = MemberKind::conversion;
    Parser conversion(begin + 4, member_end, flags_, limits_);
    if (!conversion.type(conversion_type) || !conversion.at_end()) return false;
  } else if (begins_with(begin, member_end, "__")) {
    kind = MemberKind::operator_code;
    op = unmangle_tables::operator_text(begin + 2, size_t(member_end - begin - 2));
    if (!op) return false;
  }
  pos_ = member_end + 2;

  // A function template's arguments.
  bool is_template = false, angle_form = false;
  std::string template_arguments;
  if (starts_with("tF")) {
    pos_ += 2;
    is_template = true;
    if (!function_template(template_arguments, angle_form)) return false;
  }

  // The class, plain or qualified.
  std::vector<ClassText> scope;
  if (consume('Q')) {
    if (!qualified_class(scope)) return false;
  } else if (pos_ < end_ && is_digit(*pos_)) {
    ClassText single;
    if (!class_name(single)) return false;
    scope.push_back(single);
  }
  if ((kind == MemberKind::constructor || kind == MemberKind::destructor) && scope.empty()) return false;

  // Static, const and volatile marks and the parameter list.
  const bool is_static = consume('S');
  const bool is_const = consume('C');
  const bool is_volatile = consume('V');
  bool has_parameters = false;
  std::string parameters;
  if (consume('F')) {
    has_parameters = true;
    List list;
    if (!item_list(parameters, list, false)) return false;
  }
  if (!at_end()) return false;

  // The text, under the flags.
  std::string text;
  if (!scope.empty() && !(flags_ & Unmangle_NoQualification)) {
    for (size_t i = 0; i + 1 < scope.size(); ++i) text += scope[i].full + "::";
    text += scope.back().full;
    if (!(flags_ & Unmangle_ClassOnly)) text += "::";
  }
  if (!(flags_ & Unmangle_ClassOnly)) {
    switch (kind) {
      case MemberKind::constructor: text += scope.back().plain; break;
      case MemberKind::destructor: text += "~" + scope.back().plain; break;
      case MemberKind::operator_code: text += std::string("operator") + op; break;
      case MemberKind::conversion: text += "operator " + conversion_type; break;
      case MemberKind::plain: text.append(begin, member_end); break;
    }
    bool hidden = (flags_ & Unmangle_NoTemplateArguments) || (!angle_form && (flags_ & Unmangle_NoParameters));
    if (is_template && !hidden)
      text = angle_form ? in_angle_brackets(text, template_arguments) : text + "(" + template_arguments + ")";
  }
  if (has_parameters && !(flags_ & Unmangle_NoParameters)) {
    text += "(" + parameters + ")";
    if (is_const) text += " const";
    if (is_volatile) text += " volatile";
  }
  if (is_static && !(flags_ & Unmangle_NoStatic)) text = "static " + text;
  out = text;
  return fits(out);
}

}  // namespace unmangle_detail
