// The growable array of the simulator and the name-matching helpers.
#include "skiv_vector.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "invariant.h"
#include "rdi.h"

namespace {

// The index is not checked here; callers rely on that to address the place just behind the last
// element. The product is formed in size_t so that it does not wrap at 32 bits on a 64-bit host.
uint8_t *element_at(const SkivVector *vector, uint32_t index) {
  return static_cast<uint8_t *>(vector->elements) + size_t(index) * vector->element_size;
}

// Makes room for one more element: 2 x count + 2 elements when full.
int make_room(SkivVector *vector) {
  if (vector->count < vector->capacity) return RDIError_NoError;
  // The capacity grows 0, 2, 6, 14 as the array fills. The arithmetic is 64-bit so that the size
  // limit is tested on the true byte count, not a wrapped one.
  uint64_t capacity = 2ull * vector->count + 2;
  uint64_t bytes = capacity * vector->element_size;
  if (bytes > 0x7FFFFFFFull) return RDIError_OutOfStore;
  // At least one byte is requested because realloc with size 0 may free the block and return null.
  // The result goes to a separate variable, so the old elements survive a failure.
  void *grown = realloc(vector->elements, size_t(bytes ? bytes : 1));
  if (!grown) return RDIError_OutOfStore;
  vector->elements = grown;
  vector->capacity = uint32_t(capacity);
  return RDIError_NoError;
}

// The cast matters because isalnum is undefined for negative values other than EOF, which a plain
// char can hold.
bool is_name_character(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

void SkivVector_Init(SkivVector *vector, uint32_t element_size) {
  vector->count = 0;
  vector->capacity = 0;
  vector->elements = nullptr;
  vector->element_size = element_size;
}

// The element size is kept, so the vector can be filled again without another init.
void SkivVector_Free(SkivVector *vector) {
  free(vector->elements);
  SkivVector_Init(vector, vector->element_size);
}

// An index equal to the count appends, a lower one overwrites in place. The element must not point
// into this vector, since growing may move the storage before the copy.
int SkivVector_Put(SkivVector *vector, uint32_t index, const void *element) {
  if (!QOR_INVARIANT(index <= vector->count)) return RDIError_UnableToInitialise;
  if (index == vector->count) {
    int result = make_room(vector);
    if (result != RDIError_NoError) return result;
    vector->count++;
  }
  memcpy(element_at(vector, index), element, vector->element_size);
  return RDIError_NoError;
}

int SkivVector_Append(SkivVector *vector, const void *element) {
  return SkivVector_Put(vector, vector->count, element);
}

int SkivVector_Insert(SkivVector *vector, uint32_t index, const void *element) {
  if (!QOR_INVARIANT(index <= vector->count)) return RDIError_UnableToInitialise;
  int result = make_room(vector);
  if (result != RDIError_NoError) return result;
  // The two ranges overlap, so this has to be memmove. With 4 elements and index 1, three elements
  // move up to places 2 to 4.
  memmove(element_at(vector, index + 1), element_at(vector, index),
          size_t(vector->count - index) * vector->element_size);
  memcpy(element_at(vector, index), element, vector->element_size);
  vector->count++;
  return RDIError_NoError;
}

void *SkivVector_At(const SkivVector *vector, uint32_t index) {
  return index < vector->count ? element_at(vector, index) : nullptr;
}

int SkivVector_Get(const SkivVector *vector, uint32_t index, void *element) {
  if (index >= vector->count) return RDIError_NotInitialised;
  memcpy(element, element_at(vector, index), vector->element_size);
  return RDIError_NoError;
}

// The count and the element address are read afresh on each step, so a visit may append elements,
// and they will be visited too. Removing an earlier element during the walk would make it skip
// one.
int SkivVector_ForEach(SkivVector *vector, SkivVectorVisit *visit, void *context) {
  for (uint32_t i = 0; i < vector->count; ++i) {
    int result = visit(context, element_at(vector, i));
    if (result != 0) return result;
  }
  return 0;
}

// Kept elements are packed towards the front in their order: A B A C without A becomes B C with
// count 2, and the capacity stays. The given element must lie outside the array, as packing can
// overwrite it in the middle of the comparison.
void SkivVector_Remove(SkivVector *vector, const void *element) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < vector->count; ++i) {
    if (memcmp(element_at(vector, i), element, vector->element_size) == 0) continue;
    if (kept != i) memmove(element_at(vector, kept), element_at(vector, i), vector->element_size);
    ++kept;
  }
  vector->count = kept;
}

uint32_t SkivVector_Count(const SkivVector *vector) { return vector->count; }

// The element must lie inside the array and the element size must not be 0. An address within an
// element gives the index of that element.
uint32_t SkivVector_IndexOf(const SkivVector *vector, const void *element) {
  size_t offset = size_t(static_cast<const uint8_t *>(element) - static_cast<const uint8_t *>(vector->elements));
  return uint32_t(offset / vector->element_size);
}

// The name "abc" matches "ABC,1" but not "ABC_1" or "ABCD". A text shorter than the name fails at
// its terminating zero, so nothing behind it is read.
int Skiv_NameMatches(const char *name, const char *text) {
  if (!name || !text) return 0;
  size_t length = strlen(name);
  for (size_t i = 0; i < length; ++i)
    if (toupper(static_cast<unsigned char>(name[i])) != toupper(static_cast<unsigned char>(text[i]))) return 0;
  return !is_name_character(text[length]);
}

// The first match wins, but the check of the following character keeps a short name such as "AB"
// from catching the text "ABC".
int Skiv_NameIndex(const char *const *names, const char *text) {
  for (int i = 0; names[i]; ++i)
    if (Skiv_NameMatches(names[i], text)) return i;
  return -1;
}
