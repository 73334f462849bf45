// Chunked growable arrays of fixed-size elements: each chunk is one allocation
// holding its header and its elements; the newest chunk heads the chain.  A
// chunk is taken without clearing it and each element is cleared as it is
// handed out, so the elements no one has added yet are never written.
#include "containers.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

dynarr *new_chunk(uint16_t capacity, uint16_t element_size) {
  // Sized in 64 bits so that no count can wrap the allocation size.
  uint64_t bytes = uint64_t(sizeof(dynarr)) + uint64_t(capacity) * element_size;
  if (bytes > SIZE_MAX) return nullptr;
  void *memory = malloc(static_cast<size_t>(bytes));
  if (!memory) return nullptr;
  dynarr *chunk = static_cast<dynarr *>(memory);
  chunk->next = nullptr;
  chunk->used = 0;
  chunk->capacity = capacity;
  chunk->element_size = element_size;
  chunk->data = chunk + 1;
  return chunk;
}

}  // namespace

extern "C" {

dynarr *dynarr_new(int capacity, int element_size) {
  uint16_t elements = static_cast<uint16_t>(capacity);
  uint16_t size = static_cast<uint16_t>(element_size);
  // A chunk that holds nothing could never hand out an element.
  if (elements == 0 || size == 0) return nullptr;
  return new_chunk(elements, size);
}

void *dynarr_add(dynarr **array) {
  if (!array || !*array) return nullptr;
  dynarr *chunk = *array;
  if (chunk->used >= chunk->capacity) {
    dynarr *fresh = new_chunk(chunk->capacity, chunk->element_size);
    if (!fresh) return nullptr;
    fresh->next = chunk;
    *array = fresh;
    chunk = fresh;
  }
  void *element = static_cast<char *>(chunk->data) + size_t(chunk->used) * chunk->element_size;
  ++chunk->used;
  memset(element, 0, chunk->element_size);
  return element;
}

void *dynarr_next(dynarr **cursor, int *index) {
  if (!cursor || !index || *index < 0) return nullptr;
  while (*cursor && *index >= (*cursor)->used) {
    *cursor = (*cursor)->next;
    *index = 0;
  }
  dynarr *chunk = *cursor;
  if (!chunk) return nullptr;
  void *element = static_cast<char *>(chunk->data) + size_t(*index) * chunk->element_size;
  ++*index;
  if (*index >= chunk->used) {
    *cursor = chunk->next;
    *index = 0;
  }
  return element;
}

dynarr *dynarr_free(dynarr *array) {
  while (array) {
    dynarr *older = array->next;
    free(array);
    array = older;
  }
  return nullptr;
}

}  // extern "C"
