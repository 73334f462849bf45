/* The simulator's growable array (SkivVector) and the name-matching helpers
 * used to find a processor variant or a table entry by the start of a text. */
#ifndef SKIV_MEMORY_SKIV_VECTOR_H
#define SKIV_MEMORY_SKIV_VECTOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A growable array of fixed-size elements.  Elements move when it grows, so an
 * element address is good only until the next put or insert. */
typedef struct SkivVector {
  uint32_t count;
  uint32_t capacity;
  void *elements;
  uint32_t element_size;
} SkivVector;

typedef int SkivVectorVisit(void *context, void *element);

void SkivVector_Init(SkivVector *vector, uint32_t element_size);
void SkivVector_Free(SkivVector *vector);
/* Puts a copy of the element at the index (at most the count); 154 when the
 * array cannot grow.  An index beyond the count is a broken invariant of the
 * caller (include/invariant.h), answered 129. */
int SkivVector_Put(SkivVector *vector, uint32_t index, const void *element);
int SkivVector_Append(SkivVector *vector, const void *element);
/* Moves the elements from the index on up one place and puts the copy there;
 * the index as for SkivVector_Put. */
int SkivVector_Insert(SkivVector *vector, uint32_t index, const void *element);
void *SkivVector_At(const SkivVector *vector, uint32_t index);
/* Copies element `index` out; 128 outside the count. */
int SkivVector_Get(const SkivVector *vector, uint32_t index, void *element);
/* Calls visit(context, element) in order; stops at and returns the first
 * non-zero answer. */
int SkivVector_ForEach(SkivVector *vector, SkivVectorVisit *visit, void *context);
/* Deletes every element whose bytes equal the given element. */
void SkivVector_Remove(SkivVector *vector, const void *element);
uint32_t SkivVector_Count(const SkivVector *vector);
/* The index of an element from its address. */
uint32_t SkivVector_IndexOf(const SkivVector *vector, const void *element);

/* True when `name` matches the beginning of `text` without regard to case and
 * the next character of the text is not a letter, a digit or '_'. */
int Skiv_NameMatches(const char *name, const char *text);
/* The index of the first name of the NULL-ended list that matches the text,
 * or -1. */
int Skiv_NameIndex(const char *const *names, const char *text);

#ifdef __cplusplus
}
#endif

#endif
