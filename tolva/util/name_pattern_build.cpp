// The two-pass pattern compiler: the counting pass sizes the program, the
// emitting pass writes its states, and the finishing step links the ends of
// alternatives, writes the end state and cuts loops that consume nothing.
#include "name_pattern.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kUnresolved = 255;  // link of a jump whose group has not ended yet
constexpr int kLastClass = Pat_ClassPunct;

bool counting(const PatBuilder *b) { return b->pass == 1; }
bool emitting(const PatBuilder *b) { return b->pass == 2 && !b->failed && b->program; }

void fail(PatBuilder *b) { b->failed = 1; }

int counted_states(const PatBuilder *b) { return 1 + b->atom_count + 2 * b->repeat_count + b->structure_states; }

// Counting pass: every count is checked at once, so a huge pattern stops
// counting as soon as it cannot fit.
void count(PatBuilder *b, int *counter, int amount) {
  *counter += amount;
  if (counted_states(b) > Pat_MaxStates) fail(b);
}

PatState *states(PatBuilder *b) { return pat_program_states(b->program); }

bool is_split(const PatState &s) { return (s.kind & ~Pat_KindMark) == Pat_KindSplit; }

// Emitting pass: the next state, leaving room for the end state.
int take_state(PatBuilder *b) {
  if (b->write_position >= int(b->program->state_count) - 1) {
    fail(b);
    return -1;
  }
  return b->write_position++;
}

void write_state(PatBuilder *b, int index, int kind, int argument, int next, int alternative) {
  PatState &s = states(b)[index];
  s.kind = uint8_t(kind);
  s.argument = uint8_t(argument);
  s.next = uint8_t(next);
  s.alternative = uint8_t(alternative);
}

// Where a link to `target`, held by the state now at `holder`, points after
// the states [at, end) moved up by one to make room at `at`.  A link to `at`
// from outside the moved states now reaches the new state; from inside, it
// follows the state that moved.
int moved_target(int target, int holder, int at, int end) {
  if (target == kUnresolved) return target;
  if (target > at) return target + 1;
  if (target == at && holder > at && holder <= end) return at + 1;
  return target;
}

// Opens an empty state at index `at` by moving the states [at, write
// position) up by one; the caller writes the new state.
bool insert_state(PatBuilder *b, int at) {
  int end = b->write_position;
  if (take_state(b) < 0) return false;
  PatState *s = states(b);
  memmove(&s[at + 1], &s[at], size_t(end - at) * sizeof(PatState));
  for (int i = 0; i <= end; ++i) {
    if (i == at) continue;
    s[i].next = uint8_t(moved_target(s[i].next, i, at, end));
    if (is_split(s[i])) s[i].alternative = uint8_t(moved_target(s[i].alternative, i, at, end));
  }
  for (int i = 0; i < b->pending_count; ++i)
    if (b->pending_state[i] >= at) ++b->pending_state[i];
  return true;
}

// Inside the states [from, to), links to `target` are pointed at `replacement`.
void relink(PatBuilder *b, int from, int to, int target, int replacement) {
  PatState *s = states(b);
  for (int i = from; i < to; ++i) {
    if (s[i].next == target) s[i].next = uint8_t(replacement);
    if (is_split(s[i]) && s[i].alternative == target) s[i].alternative = uint8_t(replacement);
  }
}

// An atom or a character set: one state that consumes a character.
void add_consuming_state(PatBuilder *b, int kind, int argument) {
  int index = take_state(b);
  if (index < 0) return;
  write_state(b, index, kind, argument, index + 1, 0);
  b->last_atom = index;
}

// Points every pending jump of the group at `level` at `target`.
void resolve_pending(PatBuilder *b, int level, int target) {
  int kept = 0;
  for (int i = 0; i < b->pending_count; ++i) {
    if (b->pending_level[i] == level) {
      PatState &s = states(b)[b->pending_state[i]];
      s.next = s.alternative = uint8_t(target);
    } else {
      b->pending_state[kept] = b->pending_state[i];
      b->pending_level[kept] = b->pending_level[i];
      ++kept;
    }
  }
  b->pending_count = kept;
}

// A state that the finishing walk may pass: it consumes nothing and has one
// way on (a zero-width class test, or a split whose two ways agree).
bool single_zero_width(const PatState &s) {
  int kind = s.kind & ~Pat_KindMark;
  if ((kind == Pat_KindClass || kind == Pat_KindNotClass) && s.argument == Pat_ClassStart) return true;
  return kind == Pat_KindSplit && s.next == s.alternative;
}

void point_at(PatState &s, int target) {
  s.next = uint8_t(target);
  if (is_split(s)) s.alternative = uint8_t(target);
}

// Cuts one loop that leads from the split at `index` back to it without
// consuming a character: the last link of the loop is pointed at the split's
// alternative, which is where such a pass through the loop ends up anyway.
bool cut_empty_loop(PatState *s, int used, int index) {
  PatState &split = s[index];
  if (split.next == index) {
    split.next = split.alternative;
    return true;
  }
  int holder = -1;
  int current = split.next;
  while (current < used && current != index && single_zero_width(s[current]) && !(s[current].kind & Pat_KindMark)) {
    s[current].kind |= Pat_KindMark;
    holder = current;
    current = s[current].next;
  }
  for (int i = 0; i < used; ++i) s[i].kind &= uint8_t(~Pat_KindMark);
  if (current != index || holder < 0) return false;
  point_at(s[holder], split.alternative);
  return true;
}

void remove_empty_loops(PatBuilder *b) {
  PatState *s = states(b);
  int used = b->write_position + 1;
  // Each cut removes one link into a split, so the rounds are bounded.
  for (int round = 0; round < used; ++round) {
    bool cut = false;
    for (int i = 0; i < used; ++i)
      if (is_split(s[i]) && s[i].next != s[i].alternative && cut_empty_loop(s, used, i)) cut = true;
    if (!cut) return;
  }
}

}  // namespace

extern "C" {

void pat_begin(PatBuilder *b) {
  memset(b, 0, sizeof *b);
  b->pass = 1;
  b->last_atom = -1;
  b->last_repeat = -1;
}

void pat_atom(PatBuilder *b, int code) {
  if (b->failed) return;
  int kind, argument;
  if (code >= 0 && code < Pat_AtomNotLiteral) {
    kind = Pat_KindLiteral, argument = code;
  } else if (code >= Pat_AtomNotLiteral && code < Pat_AtomClass) {
    kind = Pat_KindNotLiteral, argument = code - Pat_AtomNotLiteral;
  } else if (code >= Pat_AtomClass && code <= Pat_AtomClass + kLastClass) {
    kind = Pat_KindClass, argument = code - Pat_AtomClass;
  } else if (code >= Pat_AtomNotClass && code <= Pat_AtomNotClass + kLastClass) {
    kind = Pat_KindNotClass, argument = code - Pat_AtomNotClass;
  } else {
    fail(b);
    return;
  }
  if (counting(b)) {
    count(b, &b->atom_count, 1);
    b->last_atom = 0;
  } else if (emitting(b)) {
    add_consuming_state(b, kind, argument);
  }
}

void pat_charset(PatBuilder *b, const uint32_t set[8]) {
  if (b->failed) return;
  if (!set) return fail(b);
  if (counting(b)) {
    count(b, &b->atom_count, 1);
    ++b->set_count;
    b->last_atom = 0;
  } else if (emitting(b)) {
    if (b->sets_written >= int(b->program->set_count)) return fail(b);
    memcpy(const_cast<uint32_t *>(pat_program_set(b->program, unsigned(b->sets_written))), set, 32);
    add_consuming_state(b, Pat_KindSet, b->sets_written++);
  }
}

void pat_repeat(PatBuilder *b, int repetition) {
  if (b->failed) return;
  if ((repetition != '*' && repetition != '+' && repetition != '?') || b->last_atom < 0) return fail(b);
  if (counting(b)) {
    count(b, &b->repeat_count, 1);
    b->last_atom = -1;
    return;
  }
  if (!emitting(b)) return;
  int k = b->last_atom;         // first state of the repeated atom or group
  int end = b->write_position;  // the state after it
  if (repetition == '+') {
    int split = take_state(b);
    if (split < 0) return;
    write_state(b, split, Pat_KindSplit, 0, k, split + 1);
    b->last_repeat = split;
  } else {
    if (!insert_state(b, k)) return;
    write_state(b, k, Pat_KindSplit, 0, k + 1, end + 1);
    // '*' leads the ends of the repeated states back to the split.
    if (repetition == '*') relink(b, k + 1, end + 1, end + 1, k);
    b->last_repeat = k;
  }
  b->last_atom = -1;
}

void pat_group_open(PatBuilder *b) {
  if (b->failed) return;
  if (b->group_depth >= Pat_MaxGroupDepth) return fail(b);
  ++b->group_depth;
  b->group_start[b->group_depth] = b->write_position;
  b->branch_start[b->group_depth] = b->write_position;
  b->last_atom = -1;
}

void pat_group_close(PatBuilder *b) {
  if (b->failed) return;
  if (b->group_depth == 0) return fail(b);
  if (emitting(b)) resolve_pending(b, b->group_depth, b->write_position);
  b->last_atom = emitting(b) ? b->group_start[b->group_depth] : 0;
  --b->group_depth;
}

void pat_alternative(PatBuilder *b) {
  if (b->failed) return;
  b->last_atom = -1;
  if (counting(b)) {
    count(b, &b->structure_states, 2);
    return;
  }
  if (!emitting(b)) return;
  if (b->pending_count >= Pat_MaxPending) return fail(b);
  int level = b->group_depth;
  int branch = b->branch_start[level];
  // A split in front of the branch so far; a jump behind it, whose target
  // (the end of the group) is known only when the group closes.
  if (!insert_state(b, branch)) return;
  int jump = take_state(b);
  if (jump < 0) return;
  write_state(b, jump, Pat_KindSplit, 0, kUnresolved, kUnresolved);
  write_state(b, branch, Pat_KindSplit, 0, branch + 1, jump + 1);
  b->pending_state[b->pending_count] = uint8_t(jump);
  b->pending_level[b->pending_count] = uint8_t(level);
  ++b->pending_count;
  b->branch_start[level] = jump + 1;
}

void pat_start_emit(PatBuilder *b) {
  if (b->pass != 1) return fail(b);
  b->pass = 2;
  b->program = nullptr;
  // A group left open in the counting pass makes the pattern malformed.
  if (b->failed || b->group_depth != 0) return fail(b);
  int state_count = counted_states(b);
  size_t bytes = sizeof(PatProgram) + size_t(b->set_count) * 32 + size_t(state_count) * sizeof(PatState);
  PatProgram *program = static_cast<PatProgram *>(calloc(1, bytes));
  if (!program) return fail(b);
  program->state_count = uint32_t(state_count);
  program->set_count = uint32_t(b->set_count);
  b->program = program;
  b->write_position = 0;
  b->sets_written = 0;
  b->last_atom = -1;
  b->last_repeat = -1;
  b->group_depth = 0;
  b->group_start[0] = b->branch_start[0] = 0;
  b->pending_count = 0;
  b->start_state = 0;
}

PatProgram *pat_finish(PatBuilder *b) {
  if (b->pass != 2 || b->failed || !b->program || b->group_depth != 0) {
    free(b->program);
    b->program = nullptr;
    b->failed = 1;
    return nullptr;
  }
  resolve_pending(b, 0, b->write_position);
  write_state(b, b->write_position, Pat_KindEnd, 0, 0, 0);
  b->program->start_state = uint32_t(b->start_state);
  remove_empty_loops(b);
  return b->program;
}

int pat_literal_prefix(const PatBuilder *b, char *buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!b || !b->program || b->failed) return 0;
  const PatState *s = pat_program_states_const(b->program);
  int used = b->write_position + 1;
  char prefix[Pat_MaxStates + 1];
  int length = 0;
  int state = int(b->program->start_state & 0xFF);
  // Each step passes one state; a walk longer than the program is a loop.
  for (int steps = 0; steps < used && state < used; ++steps) {
    int kind = s[state].kind & ~Pat_KindMark;
    if (kind == Pat_KindLiteral) {
      prefix[length++] = char(s[state].argument);
    } else if (!(kind == Pat_KindSplit && s[state].next == s[state].alternative)) {
      break;
    }
    state = s[state].next;
  }
  // A prefix that does not fit is refused rather than cut short.
  if (!buffer || length + 1 > size) return -1;
  memcpy(buffer, prefix, size_t(length));
  buffer[length] = '\0';
  return length;
}

}  // extern "C"
