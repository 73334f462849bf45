// The name-pattern compiler and matcher: a pattern is compiled by two runs of
// the same builder calls (counting, then emitting) into a small state program,
// which is run over a name by following every path through it at once.
#ifndef QOR_NAME_PATTERN_H
#define QOR_NAME_PATTERN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* State kinds (first byte of a state). */
enum {
  pat_kind_empty = 0,      /* the path ends */
  pat_kind_literal = 1,    /* argument: the character */
  pat_kind_not_literal = 3,/* any character except the argument */
  pat_kind_class = 4,      /* argument: a class number */
  pat_kind_not_class = 6,
  pat_kind_set = 8,        /* argument: a character-set index */
  pat_kind_not_set = 10,
  pat_kind_split = 16,     /* continue at next and at alternative, consuming nothing */
  pat_kind_end = 32,       /* accept */
  pat_kind_mark = 0x40     /* marks a state while the finishing step walks the program */
};

/* Character classes of pat_kind_class; 3 to 13 are the runtime library's
 * classifications of the byte taken as unsigned. */
enum {
  pat_class_any = 0,
  pat_class_start = 1,     /* the start of the text: zero width, only at position 0 */
  pat_class_last = 2,      /* the last character of the text */
  pat_class_alpha = 3,
  pat_class_alnum = 4,
  pat_class_digit = 5,
  pat_class_xdigit = 6,
  pat_class_upper = 7,
  pat_class_lower = 8,
  pat_class_space = 9,
  pat_class_cntrl = 10,
  pat_class_graph = 11,
  pat_class_print = 12,
  pat_class_punct = 13
};

/* Atom codes of pat_atom. */
enum {
  pat_atom_not_literal = 256, /* + c: any character except c */
  pat_atom_class = 512,       /* + n: class n */
  pat_atom_not_class = 768    /* + n: any character not in class n */
};

/* State indexes are single bytes and the matcher keeps 255 for itself, so a
 * program has at most this many states. */
enum { pat_max_states = 254 };

typedef struct pat_state {
  uint8_t kind;
  uint8_t argument;
  uint8_t next;
  uint8_t alternative;
} pat_state;

/* One allocation, freed by the caller with free(): this header, then
 * set_count character sets of 32 bytes (bit c % 32 of word c / 32 set when byte
 * value c belongs to the set), then state_count states. */
typedef struct pat_program {
  uint32_t state_count;   /* states counted by the counting pass */
  uint32_t set_count;     /* character sets stored */
  uint32_t start_state;   /* index of the first state (its low byte is used) */
} pat_program;

/* The parts of a program that follow its header. */
static inline const uint32_t *pat_program_set(const pat_program *program, unsigned index) {
  return (const uint32_t *)(const void *)(program + 1) + 8u * index;
}
static inline pat_state *pat_program_states(pat_program *program) {
  return (pat_state *)(void *)((uint32_t *)(void *)(program + 1) + 8u * program->set_count);
}
static inline const pat_state *pat_program_states_const(const pat_program *program) {
  return (const pat_state *)(const void *)((const uint32_t *)(const void *)(program + 1) + 8u * program->set_count);
}

/* Limits of the builder state (kept on the caller's stack).  A pattern that
 * nests groups deeper makes no program; every alternative that fits the state
 * limit fits the pending list. */
enum { pat_max_group_depth = 16, pat_max_pending = pat_max_states / 2 + 1 };

typedef struct pat_builder {
  int pass;                 /* 1 counting, 2 emitting, 0 not started */
  int failed;               /* a call out of order or an unknown code: no program */
  int atom_count;           /* counting pass: atoms and character sets */
  int repeat_count;         /* counting pass: repetitions */
  int structure_states;     /* counting pass: states of groups and alternatives */
  int set_count;            /* counting pass: character sets */
  pat_program *program;     /* emitting pass: the program being written */
  int write_position;       /* emitting pass: index of the next state */
  int sets_written;
  int last_atom;            /* first state of the last atom or group; -1 when none may repeat */
  int last_repeat;          /* state index of the last repetition's split; -1 none */
  int group_depth;
  int group_start[pat_max_group_depth + 1];  /* level 0 is the whole pattern */
  int branch_start[pat_max_group_depth + 1]; /* first state of the current branch */
  int pending_count;        /* jumps to the end of their group, not yet resolved */
  uint8_t pending_state[pat_max_pending];
  uint8_t pending_level[pat_max_pending];
  int start_state;
} pat_builder;

void pat_begin(pat_builder *builder);
void pat_atom(pat_builder *builder, int code);
void pat_repeat(pat_builder *builder, int repetition);
void pat_charset(pat_builder *builder, const uint32_t set[8]);
void pat_group_open(pat_builder *builder);
void pat_group_close(pat_builder *builder);
void pat_alternative(pat_builder *builder);
void pat_start_emit(pat_builder *builder);
pat_program *pat_finish(pat_builder *builder);
/* The literal characters that every match of the finished program begins
 * with, read through the builder while the caller still holds the program. */
int pat_literal_prefix(const pat_builder *builder, char *buffer, int size);

/* Matching modes of pat_match. */
enum {
  pat_mode_from_start = 0, /* the length followed from the start; length + 1 for a whole match */
  pat_mode_search = 1      /* the first offset at which a match begins, or -1 */
};

int pat_match(const char *text, int length, const pat_program *program, int mode);

#ifdef __cplusplus
}
#endif

#endif
