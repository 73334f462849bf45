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
  case pat_class_any: return true;
  case pat_class_last: return position == length - 1;
  case pat_class_alpha: return isalpha(c) != 0;
  case pat_class_alnum: return isalnum(c) != 0;
  case pat_class_digit: return isdigit(c) != 0;
  case pat_class_xdigit: return isxdigit(c) != 0;
  case pat_class_upper: return isupper(c) != 0;
  case pat_class_lower: return islower(c) != 0;
  case pat_class_space: return isspace(c) != 0;
  case pat_class_cntrl: return iscntrl(c) != 0;
  case pat_class_graph: return isgraph(c) != 0;
  case pat_class_print: return isprint(c) != 0;
  case pat_class_punct: return ispunct(c) != 0;
  default: return false;
  }
}

class Run {
public:
  Run(const char *text, int length, const pat_program *program)
      : text_(text), length_(length), program_(program), states_(pat_program_states_const(program)),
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
        const pat_state &s = states_[current->entries[i]];
        int kind = s.kind & ~pat_kind_mark;
        switch (kind) {
        case pat_kind_split:
          add(current, s.next);
          add(current, s.alternative);
          break;
        case pat_kind_end:
          *accepted = true;
          if (stop_at_end) return position;
          break;
        case pat_kind_class:
        case pat_kind_not_class:
          if (s.argument == pat_class_start) {
            bool at_start = position == 0;
            if (at_start == (kind == pat_kind_class)) add(current, s.next);
            break;
          }
          // fall through
        case pat_kind_literal:
        case pat_kind_not_literal:
        case pat_kind_set:
        case pat_kind_not_set:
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
    case pat_kind_literal: return c == argument;
    case pat_kind_not_literal: return c != argument;
    case pat_kind_class: return in_class(argument, c, position, length_);
    case pat_kind_not_class: return argument <= pat_class_punct && !in_class(argument, c, position, length_);
    case pat_kind_set:
    case pat_kind_not_set: {
      if (unsigned(argument) >= program_->set_count) return false;
      bool member = (pat_program_set(program_, unsigned(argument))[c / 32] >> (c % 32)) & 1u;
      return member == (kind == pat_kind_set);
    }
    default: return false;
    }
  }

  const char *text_;
  int length_;
  const pat_program *program_;
  const pat_state *states_;
  int state_count_;
};

} // namespace

extern "C" {

int pat_match(const char *text, int length, const pat_program *program, int mode) {
  int nothing = mode == pat_mode_search ? -1 : 0;
  // A whole match answers length + 1, which must not wrap.
  if (!program || length < 0 || length == INT_MAX || (!text && length > 0)) return nothing;
  Run run(text, length, program);
  bool accepted = false;
  if (mode != pat_mode_search) {
    int position = run.follow(0, false, &accepted);
    return position + (accepted && position == length ? 1 : 0);
  }
  for (int offset = 0; offset <= length; ++offset) {
    run.follow(offset, true, &accepted);
    if (accepted) return offset;
  }
  return -1;
}

} // extern "C"
