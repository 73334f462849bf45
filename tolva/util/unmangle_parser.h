// The demangler's parser: reads a mangled name (or part of one) between two
// bounds into readable text, with every read, text and nesting bounded so that
// a hostile name is answered "malformed" instead of exhausting stack or heap.
#ifndef QOR_UNMANGLE_PARSER_H
#define QOR_UNMANGLE_PARSER_H

#include <stddef.h>

#include <string>
#include <vector>

namespace unmangle_detail {

// Shared by every parser of one demangling: the nesting so far, and whether a
// limit was passed anywhere (which makes the whole name malformed, even where
// a part that does not parse would otherwise be written as it stands).
struct Limits {
  int depth = 0;
  bool exceeded = false;
};

class Parser {
 public:
  Parser(const char *begin, const char *end, int flags, Limits &limits)
      : pos_(begin), end_(end), flags_(flags), limits_(limits) {}

  // A whole mangled name; false when it is not mangled or is malformed.
  bool name(std::string &out);
  // One type at the cursor.
  bool type(std::string &out);
  bool at_end() const { return pos_ == end_; }

 private:
  // What a type code has left for the codes after it: qualifiers and the
  // "signed "/"unsigned " words.
  struct Pending {
    unsigned qualifiers = 0;
    std::string prefix;
  };

  // A class name as written, with and without its template arguments.
  struct ClassText {
    std::string full;
    std::string plain;
  };

  // The entries of one parameter or template-argument list, remembered for
  // 'T' and 'N'.
  struct List {
    static const int kRemembered = 9;
    std::string remembered[kRemembered];
    int count = 0;
  };

  // Counts one level of nesting for as long as it lives.
  class Nesting {
   public:
    explicit Nesting(Limits &limits);
    ~Nesting() { --limits_.depth; }
    bool too_deep() const { return limits_.exceeded; }

   private:
    Limits &limits_;
  };

  // Whether a text is within Unmangle_MaxText (noting it when it is not).
  bool fits(const std::string &text);

  // Names (unmangle_names.cpp).
  const char *separator();
  bool function_template(std::string &arguments, bool &angle_form);

  // Types (unmangle_types.cpp).
  bool type_with(std::string &out, std::string declarator, Pending pending);
  bool array_type(std::string &out, const std::string &declarator, const Pending &pending);
  bool function_type(std::string &out, const std::string &declarator, const Pending &pending);
  bool base_type(std::string &out);
  bool class_reference(std::string &out);
  bool qualified_class(std::vector<ClassText> &parts);
  bool class_name(ClassText &out);
  bool render_class(const char *begin, const char *end, ClassText &out);
  bool item_list(std::string &out, List &list, bool template_arguments);
  bool add_item(std::string &out, List &list, const std::string &item);
  bool template_value(std::string &out);
  bool number(size_t &value);
  bool digits(std::string &out);
  bool digit(int &value);
  bool consume(char c);
  bool starts_with(const char *text) const;

  const char *pos_;
  const char *end_;
  int flags_;
  Limits &limits_;
};

// Helpers shared by the type and name grammars.
std::string in_angle_brackets(const std::string &name, const std::string &arguments);
const char *find_text(const char *begin, const char *end, const char *text);

}  // namespace unmangle_detail

#endif
