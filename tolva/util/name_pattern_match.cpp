// Runs a compiled name pattern over a text: all paths are followed at once, one
// position at a time, without backtracking or allocation; paths that reach the
// same state at the same position are merged, so no state is live twice.
#include "name_pattern.h"

#include <ctype.h>
#include <limits.h>
#include <string.h>

namespace {

constexpr int kMaxIndex = 255;  // state indexes are bytes

// The states live at one position, each at most once.
struct StateSet {
  uint8_t entries[kMaxIndex];
  int count;
  uint32_t present[8];

  void clear() {
    count = 0;
    memset(present, 0, sizeof present);
  }
  void add(int state) {
    if (present[state / 32] & (1u << (state % 32))) return;
    present[state / 32] |= 1u << (state % 32);
    entries[count++] = uint8_t(state);
  }
};

bool in_class(int class_number, unsigned char c, int position, int length) {
  switch (class_number) {
    case Pat_ClassAny: return true;
    case Pat_ClassLast: return position == length - 1;
    case Pat_ClassAlpha: return isalpha(c) != 0;
    case Pat_ClassAlnum: return isalnum(c) != 0;
    case Pat_ClassDigit: return isdigit(c) != 0;
    case Pat_ClassXdigit: return isxdigit(c) != 0;
    case Pat_ClassUpper: return isupper(c) != 0;
    case Pat_ClassLower: return islower(c) != 0;
    case Pat_ClassSpace: return isspace(c) != 0;
    case Pat_ClassCntrl: return iscntrl(c) != 0;
    case Pat_ClassGraph: return isgraph(c) != 0;
    case Pat_ClassPrint: return isprint(c) != 0;
    case Pat_ClassPunct: return ispunct(c) != 0;
    default: return false;
  }
}

class Run {
 public:
  Run(const char *text, int length, const PatProgram *program)
      : text_(text),
        length_(length),
        program_(program),
        states_(pat_program_states_const(program)),
        state_count_(program->state_count < unsigned(kMaxIndex) ? int(program->state_count) : kMaxIndex) {}

  // Follows the program from `offset`.  Answers the position at which the last
  // path ended, and whether the end state was reached there; with
  // `stop_at_end`, returns as soon as any path reaches the end state.
  int follow(int offset, bool stop_at_end, bool *accepted) {
    StateSet sets[2];
    StateSet *current = &sets[0], *next = &sets[1];
    current->clear();
    next->clear();
    add(current, int(program_->start_state & 0xFF));
    int position = offset;
    for (;;) {
      *accepted = false;
      // Splits and zero-width tests add to the current set while it is walked.
      for (int i = 0; i < current->count; ++i) {
        const PatState &s = states_[current->entries[i]];
        int kind = s.kind & ~Pat_KindMark;
        switch (kind) {
          case Pat_KindSplit:
            add(current, s.next);
            add(current, s.alternative);
            break;
          case Pat_KindEnd:
            *accepted = true;
            if (stop_at_end) return position;
            break;
          case Pat_KindClass:
          case Pat_KindNotClass:
            if (s.argument == Pat_ClassStart) {
              bool at_start = position == 0;
              if (at_start == (kind == Pat_KindClass)) add(current, s.next);
              break;
            }
            // fall through
          case Pat_KindLiteral:
          case Pat_KindNotLiteral:
          case Pat_KindSet:
          case Pat_KindNotSet:
            if (position < length_ && passes(kind, s.argument, position)) add(next, s.next);
            break;
          default:  // empty: the path ends
            break;
        }
      }
      if (next->count == 0) return position;
      StateSet *done = current;
      current = next;
      next = done;
      next->clear();
      ++position;
    }
  }

 private:
  void add(StateSet *set, int state) {
    // A link outside the program ends its path.
    if (state < state_count_) set->add(state);
  }

  bool passes(int kind, int argument, int position) const {
    unsigned char c = static_cast<unsigned char>(text_[position]);
    switch (kind) {
      case Pat_KindLiteral: return c == argument;
      case Pat_KindNotLiteral: return c != argument;
      case Pat_KindClass: return in_class(argument, c, position, length_);
      case Pat_KindNotClass: return argument <= Pat_ClassPunct && !in_class(argument, c, position, length_);
      case Pat_KindSet:
      case Pat_KindNotSet: {
        if (unsigned(argument) >= program_->set_count) return false;
        bool member = (pat_program_set(program_, unsigned(argument))[c / 32] >> (c % 32)) & 1u;
        return member == (kind == Pat_KindSet);
      }
      default: return false;
    }
  }

  const char *text_;
  int length_;
  const PatProgram *program_;
  const PatState *states_;
  int state_count_;
};

}  // namespace

extern "C" {

int pat_match(const char *text, int length, const PatProgram *program, int mode) {
  int nothing = mode == Pat_ModeSearch ? -1 : 0;
  // A whole match answers length + 1, which must not wrap.
  if (!program || length < 0 || length == INT_MAX || (!text && length > 0)) return nothing;
  Run run(text, length, program);
  bool accepted = false;
  if (mode != Pat_ModeSearch) {
    int position = run.follow(0, false, &accepted);
    return position + (accepted && position == length ? 1 : 0);
  }
  for (int offset = 0; offset <= length; ++offset) {
    run.follow(offset, true, &accepted);
    if (accepted) return offset;
  }
  return -1;
}

}  // extern "C"
