// Configuration files: the reader (logical lines, brace blocks, #include and
// conditional sections) and the writer whose output reads back to the same tree.
#include "file_search.h"
#include "host_files.h"
#include "toolconf_internal.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Included files may include further files, up to this depth.
const int kMaxIncludeDepth = 32;
// Files included in one read, at any depth.  A file that is being read is not
// included again, but distinct files that each include the next twice still
// double the work at every level: the depth bound alone would let 32 such
// levels read 2^32 files.  No real configuration comes near this many.
const int kMaxIncludes = 1024;

bool file_is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Compares the start of a text with a keyword, ignoring case.
char file_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool starts_with_word(const char *text, const char *keyword) {
  for (; *keyword; ++text, ++keyword)
    if (!*text || file_lower(*text) != file_lower(*keyword)) return false;
  return true;
}

bool equals_word(const char *text, const char *keyword) {
  return starts_with_word(text, keyword) && text[strlen(keyword)] == '\0';
}

// ---- conditions ------------------------------------------------------------

// Parentheses nest by recursion; deeper nesting than this is a malformed condition.
const int kMaxConditionDepth = 200;

struct Condition {
  ToolConf *table;
  const char *whole;  // for messages
  const char *p;
  bool failed;
  int depth;
};

void reject_condition(Condition &c) {
  fprintf(stderr, "bad conjunction in '%s' - treating as false\n", c.whole);
  c.failed = true;
}

bool evaluate(Condition &c, bool enabled);

bool evaluate_operand(Condition &c, bool enabled) {
  c.p = skip_blanks(c.p);
  bool negate = false;
  while (*c.p == '!') {
    negate = !negate;
    c.p = skip_blanks(c.p + 1);
  }
  bool value;
  if (*c.p == '(') {
    ++c.p;
    if (++c.depth > kMaxConditionDepth) {
      reject_condition(c);
      return false;
    }
    bool inner = evaluate(c, enabled);
    --c.depth;
    if (c.failed) return false;
    if (*c.p == ')') ++c.p;
    value = inner;
  } else {
    const char *start = c.p;
    while (*c.p && *c.p != ' ' && *c.p != '\t' && *c.p != ')') ++c.p;
    value = enabled && toolconf_eval_option(c.table, start, size_t(c.p - start));
  }
  return enabled && (value != negate);
}

// operand [ ("&&" | "||") condition ]: both operators of one precedence,
// grouping to the right; the enabled flag carries the short-circuit.
// Iterative over the chain of operators so that long conditions need no
// deep recursion; only parentheses nest.
bool evaluate(Condition &c, bool enabled) {
  // Operators met so far with their left operands, innermost last.
  struct Pending {
    char op;
    bool left;
  };
  std::vector<Pending> chain;
  bool result;
  for (;;) {
    bool operand = evaluate_operand(c, enabled);
    if (c.failed) return false;
    c.p = skip_blanks(c.p);
    if (*c.p == ')' || *c.p == '\0') {
      result = operand;
      break;
    }
    if (c.p[0] == '&' && c.p[1] == '&') {
      c.p += 2;
      chain.push_back({'&', operand});
      enabled = enabled && operand;
    } else if (c.p[0] == '|' && c.p[1] == '|') {
      c.p += 2;
      chain.push_back({'|', operand});
      enabled = enabled && !operand;
    } else {
      reject_condition(c);
      return false;
    }
  }
  // Fold from the right: a op1 (b op2 (c ...)).  The right side of "&&" was
  // evaluated enabled only when the left was true, so its result is the result.
  while (!chain.empty()) {
    Pending pending = chain.back();
    chain.pop_back();
    if (pending.op == '|') result = pending.left || result;
  }
  return result;
}

// ---- line reading ----------------------------------------------------------

char *line_buffer = nullptr;
size_t line_capacity = 0;

bool reserve_line(size_t needed) {
  if (needed <= line_capacity) return true;
  size_t capacity = line_capacity * 2;
  if (capacity < needed * 2 + 1) capacity = needed * 2 + 1;
  if (capacity < 256) capacity = 256;
  char *grown = static_cast<char *>(realloc(line_buffer, capacity));
  if (!grown) return false;
  line_buffer = grown;
  line_capacity = capacity;
  return true;
}

// ---- the reader ------------------------------------------------------------

enum class ReadEnd { end_of_stream, level_closed };

// One read of a configuration file with everything it includes.
struct ReadState {
  int depth = 0;     // included files being read, one inside the other
  int includes = 0;  // files included so far
  bool limit_reported = false;
  std::vector<HostFileIdentity> reading;  // the files being read, outermost first

  bool is_reading(const HostFileIdentity &file) const {
    for (const HostFileIdentity &open : reading)
      if (open.volume == file.volume && open.index_high == file.index_high && open.index_low == file.index_low)
        return true;
    return false;
  }
};

// Notes a file as being read while it lives (null: a stream that is not a
// file on a disk, which has no identity and is not noted).
class ReadingFile {
 public:
  ReadingFile(ReadState &read, const HostFileIdentity *identity) : read_(read), noted_(identity != nullptr) {
    if (noted_) read_.reading.push_back(*identity);
  }
  ~ReadingFile() {
    if (noted_) read_.reading.pop_back();
  }
  ReadingFile(const ReadingFile &) = delete;
  ReadingFile &operator=(const ReadingFile &) = delete;

 private:
  ReadState &read_;
  bool noted_;
};

struct Level {
  ToolConf *table;
  int active;
  int else_state;  // 1 a later branch may be taken, 0 branch taken/inactive, -1 not an #if
};

ReadEnd read_levels(FILE *stream, ToolConf *table, ReadState &read);

void read_include(const char *arguments, ToolConf *table, ReadState &read) {
  const char *p = skip_blanks(arguments);
  std::string name;
  if (*p == '"') {
    const char *q = p + 1;
    while (*q && *q != '"') {
      if (*q == '\\' && q[1]) ++q;
      ++q;
    }
    if (*q != '"' || q == p + 1) {
      fputs("bad #include directive (ignored)\n", stderr);
      return;
    }
    name.assign(p + 1, size_t(q - p - 1));
  } else {
    const char *q = p;
    while (*q && !file_is_blank(*q)) ++q;
    if (q == p) {
      fputs("bad #include directive (ignored)\n", stderr);
      return;
    }
    name.assign(p, size_t(q - p));
  }
  if (read.includes >= kMaxIncludes) {
    if (!read.limit_reported)
      fprintf(stderr, "#include limit of %d files in one read reached at %s (it and every later #include ignored)\n",
              kMaxIncludes, name.c_str());
    read.limit_reported = true;
    return;
  }
  const char *found = find_file_on_path(nullptr, "QORCONF", name.c_str(), nullptr);
  FILE *file = found ? fopen(found, "r") : nullptr;
  if (!file) {
    fprintf(stderr, "#include config file %s not found\n", name.c_str());
    return;
  }
  HostFileIdentity identity;
  bool known = host_stream_identity(file, &identity) != 0;
  if (known && read.is_reading(identity)) {
    fprintf(stderr, "#include loop at %s: the file is already being read (ignored)\n", name.c_str());
    fclose(file);
    return;
  }
  if (read.depth >= kMaxIncludeDepth) {
    fprintf(stderr, "#include nesting too deep at %s (ignored)\n", name.c_str());
    fclose(file);
    return;
  }
  ++read.includes;
  ++read.depth;
  ReadEnd end;
  {
    ReadingFile reading(read, known ? &identity : nullptr);
    end = read_levels(file, table, read);
  }
  --read.depth;
  if (end == ReadEnd::level_closed)
    fprintf(stderr, "#include error - premature end (extra #endif?) in %s\n", name.c_str());
  fclose(file);
}

// Reads lines into the table until the stream ends or a '}' / "#endif" closes
// the starting level.  Nested blocks and sections are levels on an explicit
// stack, so nesting depth costs no machine stack.
ReadEnd read_levels(FILE *stream, ToolConf *table, ReadState &read) {
  std::vector<Level> levels;
  levels.push_back({table, 1, -1});
  for (;;) {
    char *raw = toolconf_read_line(stream);
    if (!raw) {
      if (feof(stream) || ferror(stream)) return ReadEnd::end_of_stream;
      continue;
    }
    char *line = const_cast<char *>(skip_blanks(raw));
    size_t length = strlen(line);
    while (length > 0 && file_is_blank(line[length - 1])) line[--length] = '\0';
    if (length == 0 || line[0] == ';') continue;

    Level &level = levels.back();
    if (line[0] == '#') {
      const char *control = skip_blanks(line + 1);
      if (starts_with_word(control, "include ")) {
        if (level.active) {
          std::string arguments(control + 8);  // the line buffer is reused by the included file
          read_include(arguments.c_str(), level.table, read);
        }
      } else if (starts_with_word(control, "if ")) {
        if (level.active) {
          int result = toolconf_eval_condition(level.table, 1, control + 3);
          levels.push_back({level.table, result, !result});
        } else {
          levels.push_back({level.table, 0, 0});
        }
      } else if (equals_word(control, "endif")) {
        levels.pop_back();
        if (levels.empty()) return ReadEnd::level_closed;
      } else if (starts_with_word(control, "elif ")) {
        if (level.else_state == 1) {
          int result = toolconf_eval_condition(level.table, 1, control + 5);
          level.active = result;
          level.else_state = !result;
        } else if (level.else_state == 0) {
          level.active = 0;
        } else {
          fputs("#elif not inside #if (ignored)\n", stderr);
        }
      } else if (equals_word(control, "else")) {
        if (level.else_state == -1) {
          fputs("#else not inside #if (ignored)\n", stderr);
        } else {
          level.active = level.else_state;
          level.else_state = -1;
        }
      } else if (starts_with_word(control, "debug ")) {
        printf("%d:%s", level.active ? 1 : 0, control + 6);
        fflush(stdout);
      } else {
        fprintf(stderr, "unrecognised control '%s' - ignored\n", line + 1);
      }
    } else if (line[0] == '{') {
      const char *name = skip_blanks(line + 1);
      if (!level.active) {
        levels.push_back({level.table, 0, 0});
      } else if (!*name) {
        fprintf(stderr, "badly formed sub-block entry - '%s'\n", line);
        levels.push_back({level.table, 0, 0});  // its lines are dropped up to its '}'
      } else {
        ToolConf *child = ToolConf_AddChild(level.table, name);
        if (!child) {
          fprintf(stderr, "internal error - '%s'\n", line);
          levels.push_back({level.table, 0, 0});
        } else {
          levels.push_back({child, 1, -1});
        }
      }
    } else if (line[0] == '}') {
      levels.pop_back();
      if (levels.empty()) return ReadEnd::level_closed;
    } else if (level.active) {
      ToolConf_Add(level.table, line);  // on exhaustion the entry is dropped; the table stays usable
    }
  }
}

// The line buffer serves one read and goes when it ends, so that nothing is
// left held by a library that reads configuration once it is unloaded.
struct LineBufferRelease {
  ~LineBufferRelease() {
    free(line_buffer);
    line_buffer = nullptr;
    line_capacity = 0;
  }
};

// Reads a whole stream, the file it is open on (if any) noted as being read.
ReadEnd read_whole(FILE *stream, ToolConf *table) {
  LineBufferRelease release;
  ReadState read;
  HostFileIdentity identity;
  ReadingFile reading(read, host_stream_identity(stream, &identity) ? &identity : nullptr);
  return read_levels(stream, table, read);
}

ToolConf *read_file_at(ToolConf *table, const char *path) {
  FILE *file = fopen(path, "r");
  if (!file) return nullptr;
  ReadEnd end;
  try {
    end = read_whole(file, table);
  } catch (...) {
    end = ReadEnd::level_closed;
  }
  fclose(file);
  if (end == ReadEnd::level_closed) {
    fprintf(stderr, "error - premature end (extra #endif?) in file %s\n", path);
    return nullptr;
  }
  return table;
}

}  // namespace

extern "C" {

int toolconf_eval_option(ToolConf *table, const char *option, size_t length) {
  std::string text(option, length);
  size_t name_end = text.find_first_of("!=");
  std::string name = text.substr(0, name_end);
  const char *value = ToolConf_Lookup(table, name.c_str());
  if (name_end == std::string::npos) return value != nullptr;
  if (!value) {
    fprintf(stderr, "unknown option '%s' - treating as false\n", name.c_str());
    return 0;
  }
  std::string op = text.substr(name_end, 2);
  if (op == "==") return ToolConf_Cmp(value, text.c_str() + name_end + 2);
  if (op == "!=") return !ToolConf_Cmp(value, text.c_str() + name_end + 2);
  fprintf(stderr, "bad expression '%s' - treating as false\n", text.c_str());
  return 0;
}

int toolconf_eval_condition(ToolConf *table, int enabled, const char *text) {
  Condition condition{table, text, text, false, 0};
  try {
    bool result = evaluate(condition, enabled != 0);
    return condition.failed ? 0 : (result ? 1 : 0);
  } catch (...) {
    return 0;
  }
}

char *toolconf_read_line(FILE *stream) {
  size_t length = 0;
  size_t physical_start = 0;  // where the current physical line began
  for (;;) {
    int c = getc(stream);
    if (c == EOF) break;
    if (c == '\n') {
      bool continued = length > physical_start && line_buffer[length - 1] == '\\';
      if (!continued) break;
      --length;  // the backslash and the line end vanish
      physical_start = length;
      // An empty physical line ends the joined line.
      int next = getc(stream);
      if (next == '\n' || next == EOF) break;
      ungetc(next, stream);
      continue;
    }
    if (!reserve_line(length + 2)) {
      while (c != '\n' && c != EOF) c = getc(stream);
      return nullptr;
    }
    line_buffer[length++] = char(c);
  }
  if (length == 0) return nullptr;
  line_buffer[length] = '\0';
  return line_buffer;
}

ToolConf *toolconf_read_stream(ToolConf *table, FILE *stream) {
  ReadEnd end;
  try {
    end = read_whole(stream, table);
  } catch (...) {
    end = ReadEnd::level_closed;
  }
  if (end == ReadEnd::level_closed) {
    fputs("error - premature end (extra #endif?) in file.\n", stderr);
    return nullptr;
  }
  return table;
}

ToolConf *toolconf_write_stream(ToolConf *table, FILE *stream) {
  struct Frame {
    ToolConf *table;
    int index;
  };
  std::vector<Frame> frames;
  try {
    frames.push_back({table, 0});
    while (!frames.empty()) {
      Frame &frame = frames.back();
      if (frame.index >= frame.table->size) {
        frames.pop_back();
        if (!frames.empty()) fputs("}\n", stream);
        continue;
      }
      ToolConfEntry *slot = &frame.table->slots[frame.index++];
      if (!toolconf_is_live(slot)) continue;
      if (slot->child) fputs("{ ", stream);
      if (slot->value)
        fprintf(stream, "%s=%s\n", slot->tag, slot->value);
      else
        fprintf(stream, "%s\n", slot->tag);
      if (slot->child) frames.push_back({slot->child, 0});
    }
  } catch (...) {
    return nullptr;
  }
  return table;
}

ToolConf *ToolConf_ReadFromFile(ToolConf *table, const char *path) {
  if (!table || !path) return nullptr;
  return read_file_at(table, path);
}

ToolConf *ToolConf_Read(ToolConf *table, void *, const char *name) {
  const char *found = find_file_on_path(nullptr, "QORCONF", name, "cnf");
  if (!found) return nullptr;
  std::string path(found);  // the search buffer is reused by #include
  ToolConf *made = nullptr;
  if (!table) {
    table = made = ToolConf_New(16);
    if (!table) return nullptr;
  }
  if (!read_file_at(table, path.c_str())) {
    ToolConf_Reset(made);
    return nullptr;
  }
  return table;
}

int ToolConf_Write(ToolConf *table, const char *path) {
  if (!table || !path) return 0;
  FILE *file = fopen(path, "w");
  if (!file) return 0;
  bool written = toolconf_write_stream(table, file) != nullptr;
  written = !ferror(file) && written;
  return (fclose(file) == 0 && written) ? 1 : 0;
}

}  // extern "C"
