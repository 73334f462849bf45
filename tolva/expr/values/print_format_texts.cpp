// The format texts of value printing: the class of a value, the defaults,
// the check of a text and the texts a controller holds.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "print_ops.h"
#include "type_records.h"

namespace {

const char *const kDefaultTexts[DbgFormat_Count] = {
    "0x%.8lx",  // int_format
    "0x%.8lx",  // uint_format
    "%g",       // float_format
    "%c",       // sbyte_format
    "%c",       // ubyte_format
    "%s",       // string_format
    "(%g,%g)",  // complex_format
    "0x%.8lx",  // pointer_format
};

// The texts set for one controller; freed with the controller.
struct ControllerFormats {
  ControllerFormats *next;
  DbgController *controller;
  char *texts[DbgFormat_Count];
};

ControllerFormats *all_formats = nullptr;

ControllerFormats *find_formats(const DbgController *controller) {
  for (ControllerFormats *formats = all_formats; formats; formats = formats->next)
    if (formats->controller == controller) return formats;
  return nullptr;
}

void free_formats(void *arg) {
  ControllerFormats *formats = static_cast<ControllerFormats *>(arg);
  for (ControllerFormats **link = &all_formats; *link; link = &(*link)->next) {
    if (*link == formats) {
      *link = formats->next;
      break;
    }
  }
  for (char *text : formats->texts) free(text);
  free(formats);
}

// The most a width or a precision may ask for: what the formatting area of
// one conversion holds.
constexpr unsigned long kWidestField = 255;

}  // namespace

DbgFormatClass dbg_format_class(uint32_t code, bool pointer) {
  if (pointer) return DbgFormat_Pointer;
  switch (code) {
    case DbgPrim_SignedChar: return DbgFormat_SignedByte;
    case DbgPrim_Int:
    case DbgPrim_LongLong: return DbgFormat_Int;
    case DbgPrim_Char: return DbgFormat_UnsignedByte;
    case DbgPrim_UnsignedInt:
    case DbgPrim_UnsignedLongLong: return DbgFormat_UnsignedInt;
    case DbgPrim_Float:
    case DbgPrim_Double: return DbgFormat_Float;
    case DbgPrim_ComplexFloat:
    case DbgPrim_ComplexDouble: return DbgFormat_Complex;
    case DbgPrim_String: return DbgFormat_String;
    default: return DbgFormat_Int;
  }
}

DbgFormatClass dbg_format_class_of_setting(uint32_t code) {
  if (code == DbgFormatCode_Pointer) return DbgFormat_Pointer;
  if (code > DbgFormatCode_Pointer) return DbgFormat_Int;
  return dbg_format_class(code, false);
}

// Every '%' must be followed by flags and digits, an optional length letter
// and a conversion letter.  A '*' (which would take an argument the printer
// does not pass) and a width or precision wider than the formatting area
// are refused as well.
int dbg_check_format(const char *format) {
  if (!format) return ErrMess_BadFormatString;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p && (strchr(" #+-.0", *p) || isdigit(static_cast<unsigned char>(*p)))) {
      if (isdigit(static_cast<unsigned char>(*p))) {
        char *end = nullptr;
        unsigned long field = strtoul(p, &end, 10);
        if (field > kWidestField || end - p > 3) return ErrMess_BadFormatString;
        p = end;
      } else {
        ++p;
      }
    }
    if (*p == 'h' || *p == 'l' || *p == 'L') ++p;
    if (*p == '\0' || !strchr("%EGXcdefgiopsux", *p)) return ErrMess_BadFormatString;
  }
  return 0;
}

int dbg_set_format(DbgProcessorState *state, uint32_t code, const char *format) {
  if (!format || dbg_check_format(format) != 0) return ErrMess_BadFormatString;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  ControllerFormats *formats = find_formats(state->controller);
  if (!formats) {
    formats = static_cast<ControllerFormats *>(calloc(1, sizeof *formats));
    if (!formats) return ErrMess_OutOfStore;
    formats->controller = state->controller;
    if (dbg_on_finalise(state, free_formats, formats) != 0) {
      free(formats);
      return ErrMess_OutOfStore;
    }
    formats->next = all_formats;
    all_formats = formats;
  }
  char *copy = dbg_strdup(format);
  if (!copy) return ErrMess_OutOfStore;
  DbgFormatClass format_class = dbg_format_class_of_setting(code);
  free(formats->texts[format_class]);
  formats->texts[format_class] = copy;
  return 0;
}

const char *dbg_format_text(DbgProcessorState *state, DbgFormatClass format_class) {
  if (format_class < 0 || format_class >= DbgFormat_Count) format_class = DbgFormat_Int;
  const ControllerFormats *formats = state ? find_formats(state->controller) : nullptr;
  if (formats && formats->texts[format_class]) return formats->texts[format_class];
  return dbg_default_format_text(format_class);
}

const char *dbg_default_format_text(DbgFormatClass format_class) {
  if (format_class < 0 || format_class >= DbgFormat_Count) format_class = DbgFormat_Int;
  return kDefaultTexts[format_class];
}
