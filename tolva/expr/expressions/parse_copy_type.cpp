// Copies of types whose array records the caller owns: every array record
// down the element chain is copied, and freed again with the copy.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "type_records.h"

extern "C" void Dbg_FreeCopiedType(Dbg_TypeSpec *type) {
  if (!type) return;
  Dbg_TypeSpec current = *type;
  while (current.sort == DbgSort_Array && current.detail) {
    DbgArrayRecord *record = reinterpret_cast<DbgArrayRecord *>(current.detail);
    current = record->element;
    free(record);
  }
}

extern "C" int Dbg_CopyType(Dbg_TypeSpec *out, const Dbg_TypeSpec *in) {
  if (!out || !in) return ErrMess_Internal;
  Dbg_TypeSpec copy = *in;
  Dbg_TypeSpec *link = &copy;  // the reference whose record is copied next
  while (link->sort == DbgSort_Array && link->detail) {
    const DbgArrayRecord *source = reinterpret_cast<const DbgArrayRecord *>(link->detail);
    DbgArrayRecord *record = static_cast<DbgArrayRecord *>(malloc(sizeof(DbgArrayRecord)));
    if (!record) {
      link->sort = DbgSort_Primitive;  // ends the chain of records made so far
      link->detail = DbgPrim_Void;
      Dbg_FreeCopiedType(&copy);
      return ErrMess_OutOfStore;
    }
    *record = *source;
    link->detail = reinterpret_cast<uintptr_t>(record);
    link = &record->element;
  }
  *out = copy;
  return 0;
}
