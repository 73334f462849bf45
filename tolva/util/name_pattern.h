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
  Pat_KindEmpty = 0,      /* the path ends */
  Pat_KindLiteral = 1,    /* argument: the character */
  Pat_KindNotLiteral = 3, /* any character except the argument */
  Pat_KindClass = 4,      /* argument: a class number */
  Pat_KindNotClass = 6,
  Pat_KindSet = 8, /* argument: a character-set index */
  Pat_KindNotSet = 10,
  Pat_KindSplit = 16, /* continue at next and at alternative, consuming nothing */
  Pat_KindEnd = 32,   /* accept */
  Pat_KindMark = 0x40 /* marks a state while the finishing step walks the program */
};

/* Character classes of Pat_KindClass; 3 to 13 are the runtime library's
 * classifications of the byte taken as unsigned. */
enum {
  Pat_ClassAny = 0,
  Pat_ClassStart = 1, /* the start of the text: zero width, only at position 0 */
  Pat_ClassLast = 2,  /* the last character of the text */
  Pat_ClassAlpha = 3,
  Pat_ClassAlnum = 4,
  Pat_ClassDigit = 5,
  Pat_ClassXdigit = 6,
  Pat_ClassUpper = 7,
  Pat_ClassLower = 8,
  Pat_ClassSpace = 9,
  Pat_ClassCntrl = 10,
  Pat_ClassGraph = 11,
  Pat_ClassPrint = 12,
  Pat_ClassPunct = 13
};

/* Atom codes of pat_atom. */
enum {
  Pat_AtomNotLiteral = 256, /* + c: any character except c */
  Pat_AtomClass = 512,      /* + n: class n */
  Pat_AtomNotClass = 768    /* + n: any character not in class n */
};

/* State indexes are single bytes and the matcher keeps 255 for itself, so a
 * program has at most this many states. */
enum { Pat_MaxStates = 254 };

typedef struct PatState {
  uint8_t kind;
  uint8_t argument;
  uint8_t next;
  uint8_t alternative;
} PatState;

/* One allocation, freed by the caller with free(): this header, then
 * set_count character sets of 32 bytes (bit c % 32 of word c / 32 set when byte
 * value c belongs to the set), then state_count states. */
typedef struct PatProgram {
  uint32_t state_count; /* states counted by the counting pass */
  uint32_t set_count;   /* character sets stored */
  uint32_t start_state; /* index of the first state (its low byte is used) */
} PatProgram;

/* The parts of a program that follow its header. */
static inline const uint32_t *pat_program_set(const PatProgram *program, unsigned index) {
  return (const uint32_t *)(const void *)(program + 1) + 8u * index;
}
static inline PatState *pat_program_states(PatProgram *program) {
  return (PatState *)(void *)((uint32_t *)(void *)(program + 1) + 8u * program->set_count);
}
static inline const PatState *pat_program_states_const(const PatProgram *program) {
  return (const PatState *)(const void *)((const uint32_t *)(const void *)(program + 1) + 8u * program->set_count);
}

/* Limits of the builder state (kept on the caller's stack).  A pattern that
 * nests groups deeper makes no program; every alternative that fits the state
 * limit fits the pending list. */
enum { Pat_MaxGroupDepth = 16, Pat_MaxPending = Pat_MaxStates / 2 + 1 };

typedef struct PatBuilder {
  int pass;             /* 1 counting, 2 emitting, 0 not started */
  int failed;           /* a call out of order or an unknown code: no program */
  int atom_count;       /* counting pass: atoms and character sets */
  int repeat_count;     /* counting pass: repetitions */
  int structure_states; /* counting pass: states of groups and alternatives */
  int set_count;        /* counting pass: character sets */
  PatProgram *program;  /* emitting pass: the program being written */
  int write_position;   /* emitting pass: index of the next state */
  int sets_written;
  int last_atom;   /* first state of the last atom or group; -1 when none may repeat */
  int last_repeat; /* state index of the last repetition's split; -1 none */
  int group_depth;
  int group_start[Pat_MaxGroupDepth + 1];  /* level 0 is the whole pattern */
  int branch_start[Pat_MaxGroupDepth + 1]; /* first state of the current branch */
  int pending_count;                       /* jumps to the end of their group, not yet resolved */
  uint8_t pending_state[Pat_MaxPending];
  uint8_t pending_level[Pat_MaxPending];
  int start_state;
} PatBuilder;

void pat_begin(PatBuilder *builder);
void pat_atom(PatBuilder *builder, int code);
void pat_repeat(PatBuilder *builder, int repetition);
void pat_charset(PatBuilder *builder, const uint32_t set[8]);
void pat_group_open(PatBuilder *builder);
void pat_group_close(PatBuilder *builder);
void pat_alternative(PatBuilder *builder);
void pat_start_emit(PatBuilder *builder);
PatProgram *pat_finish(PatBuilder *builder);
/* The literal characters that every match of the finished program begins
 * with, read through the builder while the caller still holds the program. */
int pat_literal_prefix(const PatBuilder *builder, char *buffer, int size);

/* Matching modes of pat_match. */
enum {
  Pat_ModeFromStart = 0, /* the length followed from the start; length + 1 for a whole match */
  Pat_ModeSearch = 1     /* the first offset at which a match begins, or -1 */
};

int pat_match(const char *text, int length, const PatProgram *program, int mode);

#ifdef __cplusplus
}
#endif

#endif
