// Value and type printing: values as text through the format texts, types in
// words and as C++, scalar or aggregate values with element access, and the
// format texts and string helpers the printers use.
#ifndef TOLVA_PRINT_OPS_H
#define TOLVA_PRINT_OPS_H

#include <stddef.h>
#include <stdint.h>

#include "dbg_buf.h"
#include "dbg_value.h"
#include "decl_api.h"
#include "tolva/values.h"

struct DbgProcessorState;

// The element procedure and the exported printing operations are public
// (tolva/values.h).

// The sort of a type: 0 scalar (pointers too), 1 union, 2 structure or
// class, 3 array; typedefs are followed.
int dbg_aggregate_sort(const Dbg_TypeSpec *type);

// ---- Format texts ----
// Classes of format text, by the primitive code of an immediate.
enum DbgFormatClass {
  DbgFormat_Int,
  DbgFormat_UnsignedInt,
  DbgFormat_Float,
  DbgFormat_SignedByte,
  DbgFormat_UnsignedByte,
  DbgFormat_String,
  DbgFormat_Complex,
  DbgFormat_Pointer,
  DbgFormat_Count
};
// The code that selects the pointer class when a format is set.
enum { DbgFormatCode_Pointer = 264 };

// The class of a primitive code (pointer: the pointer class).
DbgFormatClass dbg_format_class(uint32_t code, bool pointer);
// The class a format code sets (codes above the pointer class and unknown
// codes set the int class).
DbgFormatClass dbg_format_class_of_setting(uint32_t code);
// 0 when the text is an acceptable format, else 0x107C.
int dbg_check_format(const char *format);
// Copies a format text into the text of the class the code selects, kept for
// the processor's controller: 0, 0x107C for a null or refused text, 0x1005.
int dbg_set_format(DbgProcessorState *state, uint32_t code, const char *format);
// The controller's text of a class (its default until one is set).
const char *dbg_format_text(DbgProcessorState *state, DbgFormatClass format_class);
// The default text of a class.
const char *dbg_default_format_text(DbgFormatClass format_class);

// ---- C++ spelling ----
// The C++ spelling of a type around a declarator name into out; suffix is
// null at the top level.
int dbgcpp_type_to_text(const Dbg_TypeSpec *type, const char *name, Dbg_Buf *out, Dbg_Buf *suffix,
                        const Dbg_DeclItem *decl);

// ---- String helpers ----
// A heap copy of a text (null for null).
char *dbg_strdup(const char *text);
// Copies n characters and terminates the copy.
void dbg_copy_chars(char *destination, const char *source, size_t n);

#endif
