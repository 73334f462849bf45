// Format lists as data: walking sub-lists, counting items, and heap copies
// that own their texts.
#include "regfmt_internal.h"
#include "text_compare.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"

namespace {

// Kinds whose clone owns a copy of its text.
bool owns_text(uint8_t kind) {
  switch (kind) {
    case RegFmt_Literal:
    case RegFmt_LettersHighFirst:
    case RegFmt_LettersLowFirst:
    case RegFmt_ProcessorFloat:
    case RegFmt_IeeeDouble:
    case RegFmt_RawDouble:
    case RegFmt_IeeeSingle:
    case RegFmt_FlagName: return true;
    default: return false;
  }
}

// Frees what a clone owns for one item.
void free_item_copies(Dbg_RegFormatItem *item) {
  if (item->kind == RegFmt_Names) {
    char **names = static_cast<char **>(const_cast<void *>(item->text));
    if (names != nullptr) {
      size_t count = regfmt_name_count(item);
      for (size_t i = 0; i < count; ++i) free(names[i]);
      free(names);
    }
  } else if (owns_text(item->kind)) {
    free(const_cast<void *>(item->text));
  }
  item->text = nullptr;
}

// Gives one item of a clone its own copies; false when memory ran out (the
// item then owns only what it holds, null elsewhere).
bool copy_item_texts(Dbg_RegFormatItem *item) {
  if (item->kind == RegFmt_Names) {
    const char *const *source = static_cast<const char *const *>(item->text);
    if (source == nullptr) return true;
    size_t count = regfmt_name_count(item);
    item->text = nullptr;
    if (count == 0) return false;  // no table of that size can be held
    char **names = static_cast<char **>(calloc(count, sizeof(char *)));
    if (names == nullptr) return false;
    item->text = names;
    for (size_t i = 0; i < count; ++i) {
      if (source[i] == nullptr) continue;
      names[i] = text_dup(source[i]);
      if (names[i] == nullptr) return false;
    }
    return true;
  }
  if (owns_text(item->kind) && item->text != nullptr) {
    const char *source = static_cast<const char *>(item->text);
    item->text = text_dup(source);
    return item->text != nullptr;
  }
  return true;
}

}  // namespace

const Dbg_RegFormatItem *regfmt_skip_list(const Dbg_RegFormatItem *list) {
  // The lists still open: this one, and the sub-lists met and not yet ended.
  size_t open = 1;
  for (;;) {
    uint8_t kind = list->kind;
    ++list;
    if (kind == RegFmt_End && --open == 0) return list;
    if (kind == RegFmt_Conditional)
      open += 2;
    else if (kind == RegFmt_Group)
      open += 1;
  }
}

extern "C" {

int regfmt_list_length(const Dbg_RegFormatItem *list) { return int(regfmt_skip_list(list) - list); }

int regfmt_clone_list(DbgProcessorState *, Dbg_RegFormatItem **out, const Dbg_RegFormatItem *list) {
  *out = nullptr;
  size_t count = size_t(regfmt_list_length(list));
  Dbg_RegFormatItem *copy = static_cast<Dbg_RegFormatItem *>(malloc(count * sizeof(Dbg_RegFormatItem)));
  if (copy == nullptr) return ErrMess_OutOfStore;
  memcpy(copy, list, count * sizeof(Dbg_RegFormatItem));
  for (size_t i = 0; i < count; ++i) {
    if (!copy_item_texts(&copy[i])) {
      for (size_t j = 0; j <= i; ++j) free_item_copies(&copy[j]);
      free(copy);
      return ErrMess_OutOfStore;
    }
  }
  *out = copy;
  return 0;
}

void regfmt_free_list(DbgProcessorState *, Dbg_RegFormatItem *list) {
  if (list == nullptr) return;
  size_t count = size_t(regfmt_list_length(list));
  for (size_t i = 0; i < count; ++i) free_item_copies(&list[i]);
  free(list);
}

}  // extern "C"
