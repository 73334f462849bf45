// Macro expansion of expression texts, by the C preprocessor's rules within
// one line: object-like and function-like macros, argument collection,
// arguments expanded in full before they are substituted (except beside '#'
// and '##'), stringizing, token pasting, and re-scanning of every replacement
// with the macro disabled while its own replacement is read back.  Failures
// leave by an exception caught at the entry, which restores every macro it
// disabled.
#include "macro_expand.h"

#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "controller_internal.h"
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_items.h"
#include "macro_records.h"
#include "parse_internal.h"
#include "symtab.h"
#include "target_records.h"

namespace {

// Limits that keep a hostile or runaway set of macros from expanding without
// end: replacements being read back at once, and the length of any text made.
constexpr size_t MaxActive = 200;
constexpr size_t MaxText = 1u << 16;
// Characters of an identifier that are kept for the lookup.
constexpr size_t MaxName = 250;

// Character classes of the 256 character codes, built once.
enum : uint8_t { Class_Start = 1, Class_Continue = 2, Class_Blank = 4 };

struct CharClasses {
  uint8_t bits[256];
  CharClasses() {
    for (int c = 0; c < 256; ++c) {
      uint8_t b = 0;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') b |= Class_Start | Class_Continue;
      if (c >= '0' && c <= '9') b |= Class_Continue;
      // Space, tab, line ends and every other control character below 160
      // separate tokens as a blank does.
      if (c == ' ' || (c < 32) || (c >= 127 && c < 160)) b |= Class_Blank;
      bits[c] = b;
    }
  }
};

const CharClasses &classes() {
  static const CharClasses table;
  return table;
}

bool is_start(char c) { return classes().bits[uint8_t(c)] & Class_Start; }
bool is_continue(char c) { return classes().bits[uint8_t(c)] & Class_Continue; }
bool is_blank(char c) { return c != '\0' && (classes().bits[uint8_t(c)] & Class_Blank); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The work buffers shared by every controller: the output of the last
// expansion, and the controllers that use them (each releases its share when
// it finalises; the last one frees them).
struct Buffers {
  std::string output;
  std::vector<DbgController *> users;
};
Buffers *g_buffers = nullptr;

struct Failure {
  int code;
  std::string name;
};

// One replacement being read back (or the original text at the bottom): the
// macro that made it is disabled until its last character has been read.
struct Frame {
  std::string text;
  size_t pos;
  DbgMacroRecord *macro;
};

class Expander {
 public:
  Expander(DbgMacroNode *list, const Dbg_SourcePos *position, std::vector<DbgMacroRecord *> *disabled)
      : list_(list), disabled_(disabled) {
    if (position && position->file && position->line > 0) {
      file_ = position->file;
      line_ = position->line;
    }
  }

  // Expands the text as a whole and returns the result.
  std::string run(const std::string &text) {
    frames_.push_back(Frame{text, 0, nullptr});
    std::string out;
    while (true) {
      char c = peek();
      if (c == '\0') break;
      if (is_blank(c)) {
        while (is_blank(peek())) next();
        if (out.empty() || out.back() != ' ') out += ' ';
      } else if (c == '"' || c == '\'') {
        copy_literal(&out);
      } else if (is_digit(c) || (c == '.' && is_digit(peek_second()))) {
        copy_number(&out);
      } else if (is_start(c)) {
        identifier(&out);
      } else {
        out += next();
      }
      if (out.size() > MaxText) fail(ErrMess_PP_RecSleep, innermost_name());
    }
    return out;
  }

 private:
  [[noreturn]] void fail(int code, const std::string &name) { throw Failure{code, name}; }

  std::string innermost_name() const {
    for (size_t i = frames_.size(); i-- > 0;)
      if (frames_[i].macro) return frames_[i].macro->name ? frames_[i].macro->name : "";
    return "";
  }

  // Drops the replacements read to their end, enabling their macros again.
  void drop_finished() {
    while (frames_.size() > 1 && frames_.back().pos >= frames_.back().text.size()) {
      if (frames_.back().macro) enable(frames_.back().macro);
      frames_.pop_back();
    }
  }

  char peek() {
    drop_finished();
    const Frame &top = frames_.back();
    return top.pos < top.text.size() ? top.text[top.pos] : '\0';
  }
  char peek_second() {
    drop_finished();
    const Frame &top = frames_.back();
    return top.pos + 1 < top.text.size() ? top.text[top.pos + 1] : '\0';
  }
  char next() {
    char c = peek();
    if (c != '\0') ++frames_.back().pos;
    return c;
  }

  // The first character that is not a blank, looking through the
  // replacements without leaving any of them.
  char peek_past_blanks() const {
    for (size_t i = frames_.size(); i-- > 0;) {
      const Frame &frame = frames_[i];
      for (size_t p = frame.pos; p < frame.text.size(); ++p)
        if (!is_blank(frame.text[p])) return frame.text[p];
    }
    return '\0';
  }

  void copy_literal(std::string *out) {
    char quote = next();
    *out += quote;
    while (true) {
      char c = next();
      if (c == '\0') fail(ErrMess_PP_EOFinString, innermost_name());
      *out += c;
      if (c == quote) return;
      if (c == '\\') {
        char escaped = next();
        if (escaped == '\0') fail(ErrMess_PP_EOFinEscape, innermost_name());
        *out += escaped;
      }
    }
  }

  void copy_number(std::string *out) {
    Frame &top = frames_.back();
    const std::string &text = top.text;
    size_t p = top.pos;
    while (p < text.size()) {
      char c = text[p];
      if ((c == '+' || c == '-') && p > top.pos && (text[p - 1] == 'e' || text[p - 1] == 'E')) {
        ++p;
      } else if (is_continue(c) || c == '.') {
        ++p;
      } else {
        break;
      }
    }
    out->append(text, top.pos, p - top.pos);
    top.pos = p;
  }

  // The record that the name stands for now: the newest definition or
  // undefinition in force, or null.
  DbgMacroRecord *lookup(const std::string &name) const {
    if (name.size() > MaxName) return nullptr;
    for (DbgMacroNode *node = list_; node; node = node->next) {
      DbgMacroRecord *record = node->record;
      if (!record || !record->name || name != record->name) continue;
      if (file_ && record->file == file_ && record->line > line_) continue;
      return record->defined ? record : nullptr;
    }
    return nullptr;
  }

  void identifier(std::string *out) {
    // An identifier never runs on past the end of the replacement it began in.
    Frame &top = frames_.back();
    size_t start = top.pos;
    while (top.pos < top.text.size() && is_continue(top.text[top.pos])) ++top.pos;
    std::string name = top.text.substr(start, top.pos - start);
    DbgMacroRecord *macro = lookup(name);
    if (!macro || !macro->enabled) {
      *out += name;
      return;
    }
    if (macro->parameter_count < 0) {
      push(macro, substitute(macro, {}));
      return;
    }
    if (peek_past_blanks() != '(') {
      *out += name;
      return;
    }
    while (peek() != '(') next();
    next();
    std::vector<std::string> arguments = collect_arguments(macro);
    push(macro, substitute(macro, arguments));
  }

  // The arguments of a call whose '(' has been read, blanks collapsed and
  // trimmed; their count checked against the parameters.
  std::vector<std::string> collect_arguments(DbgMacroRecord *macro) {
    std::vector<std::string> arguments(1);
    int depth = 0;
    while (true) {
      char c = peek();
      if (c == '\0') fail(ErrMess_PP_MissingCloseParen, macro->name);
      std::string &argument = arguments.back();
      if (c == ')' && depth == 0) {
        next();
        break;
      }
      if (c == ',' && depth == 0) {
        next();
        arguments.emplace_back();
        continue;
      }
      if (is_blank(c)) {
        while (is_blank(peek())) next();
        if (!argument.empty() && argument.back() != ' ') argument += ' ';
        continue;
      }
      if (c == '"' || c == '\'') {
        copy_literal(&argument);
      } else {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        argument += next();
      }
      if (argument.size() > MaxText) fail(ErrMess_PP_RecSleep, macro->name);
    }
    for (std::string &argument : arguments)
      if (!argument.empty() && argument.back() == ' ') argument.pop_back();
    // A macro without parameters is called with an empty list.
    if (macro->parameter_count == 0 && arguments.size() == 1 && arguments[0].empty()) arguments.clear();
    if (arguments.size() > size_t(macro->parameter_count)) fail(ErrMess_PP_TooManyArgs, macro->name);
    if (arguments.size() < size_t(macro->parameter_count)) fail(ErrMess_PP_TooFewArgs, macro->name);
    return arguments;
  }

  int parameter_index(const DbgMacroRecord *macro, const std::string &name) const {
    for (int32_t i = 0; i < macro->parameter_count; ++i)
      if (macro->parameters && macro->parameters[i] && name == macro->parameters[i]) return i;
    return -1;
  }

  // An argument in full expansion: read as a text of its own while the
  // macros being read back stay disabled, as they are around the call.
  std::string expanded(const std::string &argument, const DbgMacroRecord *macro) {
    Expander inner(list_, nullptr, disabled_);
    inner.file_ = file_;
    inner.line_ = line_;
    // Each argument read inside another counts as one more level.
    inner.outer_active_ = outer_active_ + active_count() + 1;
    if (inner.outer_active_ > MaxActive) fail(ErrMess_PP_RecSleep, macro->name);
    return inner.run(argument);
  }

  static std::string stringized(const std::string &argument) {
    std::string text = "\"";
    char quote = 0;
    for (size_t i = 0; i < argument.size(); ++i) {
      char c = argument[i];
      if (quote) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
        if (c == '\\' && i + 1 < argument.size()) {
          char escaped = argument[++i];
          if (escaped == '"' || escaped == '\\') text += '\\';
          text += escaped;
        } else if (c == quote) {
          quote = 0;
        }
      } else {
        if (c == '"') text += '\\';
        if (c == '"' || c == '\'') quote = c;
        text += c;
      }
    }
    return text + "\"";
  }

  // The replacement of a macro's body with its arguments in place.
  std::string substitute(DbgMacroRecord *macro, const std::vector<std::string> &arguments) {
    const std::string body = macro->body ? macro->body : "";
    std::vector<int> have_expanded(arguments.size(), 0);
    std::vector<std::string> expansions(arguments.size());
    std::string out;
    bool after_paste = false;
    size_t i = 0;
    auto skip_blanks = [&]() {
      while (i < body.size() && is_blank(body[i])) ++i;
    };
    auto paste_follows = [&](size_t p) {
      while (p < body.size() && is_blank(body[p])) ++p;
      return p + 1 < body.size() && body[p] == '#' && body[p + 1] == '#';
    };
    while (i < body.size()) {
      char c = body[i];
      if (c == '#' && i + 1 < body.size() && body[i + 1] == '#') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        i += 2;
        skip_blanks();
        after_paste = true;
        continue;
      }
      bool raw = after_paste;
      after_paste = false;
      if (c == '#' && macro->parameter_count >= 0) {
        size_t p = i + 1;
        while (p < body.size() && is_blank(body[p])) ++p;
        size_t q = p;
        while (q < body.size() && is_continue(body[q])) ++q;
        int index = p < body.size() && is_start(body[p]) ? parameter_index(macro, body.substr(p, q - p)) : -1;
        if (index >= 0) {
          out += stringized(arguments[size_t(index)]);
          i = q;
          continue;
        }
        out += c;
        ++i;
      } else if (is_blank(c)) {
        skip_blanks();
        if (!out.empty() && out.back() != ' ' && !paste_follows(i)) out += ' ';
      } else if (c == '"' || c == '\'') {
        size_t p = i + 1;
        while (p < body.size() && body[p] != c) p += body[p] == '\\' ? 2 : 1;
        p = std::min(p + 1, body.size());
        out.append(body, i, p - i);
        i = p;
      } else if (is_digit(c)) {
        size_t p = i;
        while (p < body.size() &&
               (is_continue(body[p]) || body[p] == '.' ||
                ((body[p] == '+' || body[p] == '-') && (body[p - 1] == 'e' || body[p - 1] == 'E'))))
          ++p;
        out.append(body, i, p - i);
        i = p;
      } else if (is_start(c)) {
        size_t p = i;
        while (p < body.size() && is_continue(body[p])) ++p;
        std::string name = body.substr(i, p - i);
        i = p;
        int index = parameter_index(macro, name);
        if (index < 0) {
          out += name;
        } else if (raw || paste_follows(i)) {
          out += arguments[size_t(index)];
        } else {
          size_t n = size_t(index);
          if (!have_expanded[n]) {
            expansions[n] = expanded(arguments[n], macro);
            have_expanded[n] = 1;
          }
          out += expansions[n];
        }
      } else {
        out += c;
        ++i;
      }
      if (out.size() > MaxText) fail(ErrMess_PP_RecSleep, macro->name);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

  size_t active_count() const { return frames_.size() - 1; }

  // Reads the replacement back in front of the rest of the text, the macro
  // disabled until it has all been read.
  void push(DbgMacroRecord *macro, std::string text) {
    if (outer_active_ + active_count() >= MaxActive) fail(ErrMess_PP_RecSleep, macro->name);
    macro->enabled = 0;
    macro->pending = int32_t(text.size());
    disabled_->push_back(macro);
    frames_.push_back(Frame{std::move(text), 0, macro});
    // An empty replacement is finished at once.
    drop_finished();
  }

  static void enable(DbgMacroRecord *macro) {
    macro->enabled = 1;
    macro->pending = 0;
  }

  DbgMacroNode *list_;
  std::vector<DbgMacroRecord *> *disabled_;
  const Dbg_SourceFile *file_ = nullptr;
  int32_t line_ = 0;
  size_t outer_active_ = 0;
  std::vector<Frame> frames_;
};

bool lies_in_output(const char *text) {
  if (!g_buffers || g_buffers->output.empty()) return false;
  const char *start = g_buffers->output.data();
  return text >= start && text <= start + g_buffers->output.size();
}

}  // namespace

int macro_init(DbgProcessorState *state) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!g_buffers) {
    g_buffers = new (std::nothrow) Buffers;
    if (!g_buffers) return ErrMess_OutOfStore;
  }
  classes();
  if (!controller) return 0;
  std::vector<DbgController *> &users = g_buffers->users;
  if (std::find(users.begin(), users.end(), controller) != users.end()) return 0;
  int result = dbg_on_finalise(state, macro_release, controller);
  if (result != 0) return result;
  users.push_back(controller);
  return 0;
}

void macro_release(void *controller) {
  if (!g_buffers) return;
  std::vector<DbgController *> &users = g_buffers->users;
  users.erase(std::remove(users.begin(), users.end(), static_cast<DbgController *>(controller)), users.end());
  if (!users.empty()) return;
  delete g_buffers;
  g_buffers = nullptr;
}

DbgMacroNode *macro_list_of(const Dbg_Environment *env) {
  if (!env || !env->procedure || dbg_hl_is_root(env->procedure)) return nullptr;
  int kind = env->procedure->kind;
  if (kind != DbgDecl_Procedure && kind != DbgDecl_ProcedureLike && kind != DbgDecl_OpenProcedure) return nullptr;
  const DbgProcItem *procedure = static_cast<const DbgProcItem *>(env->procedure);
  const DbgProcItem *unit = procedure;
  if (procedure->file && procedure->file->unit_item)
    unit = static_cast<const DbgProcItem *>(static_cast<Dbg_DeclItem *>(procedure->file->unit_item));
  return static_cast<DbgMacroNode *>(unit->start_node);
}

int macro_expand_list(DbgProcessorState *state, char *text, char **out, DbgMacroNode *list,
                      const Dbg_SourcePos *position) {
  *out = text;
  if (!text || !list || lies_in_output(text)) return 0;
  int result = macro_init(state);
  if (result != 0) return result;
  expr_set_error_detail(state, "", 0);
  std::vector<DbgMacroRecord *> disabled;
  try {
    Expander expander(list, position, &disabled);
    std::string expanded = expander.run(text);
    for (DbgMacroRecord *macro : disabled) {
      macro->enabled = 1;
      macro->pending = 0;
    }
    g_buffers->output.swap(expanded);
    *out = &g_buffers->output[0];
    return 0;
  } catch (const Failure &failure) {
    for (DbgMacroRecord *macro : disabled) {
      macro->enabled = 1;
      macro->pending = 0;
    }
    expr_set_error_detail(state, failure.name.data(), failure.name.size());
    return failure.code;
  } catch (const std::bad_alloc &) {
    for (DbgMacroRecord *macro : disabled) {
      macro->enabled = 1;
      macro->pending = 0;
    }
    return ErrMess_OutOfStore;
  }
}

int macro_expand(DbgProcessorState *state, char *text, char **out, Dbg_Environment *env) {
  *out = text;
  if (!env && state) env = dbg_env_current(state);
  DbgMacroNode *list = macro_list_of(env);
  if (!list) return 0;
  return macro_expand_list(state, text, out, list, &env->position);
}
