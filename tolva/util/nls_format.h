// The positional message formatter: printf formats in which a conversion may
// name its argument by position ("%2$s"), over typed argument lists.
#ifndef QOR_NLS_FORMAT_H
#define QOR_NLS_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <cstddef>

// Argument positions a format may use.
enum { Nls_MaxArgs = 20 };

// What one argument of a list holds.  Message texts come from files, so the
// formatter prints a conversion only when the caller passed an argument of a
// fitting kind for it; any other conversion is printed as it stands.
enum NlsArgKind : uint8_t {
  NlsArg_Missing = 0,  // no argument (an unfilled table entry)
  NlsArg_Word,         // a 32-bit integer
  NlsArg_Double,       // an IEEE double
  NlsArg_Text,         // a character string
  NlsArg_Pointer       // an address, printed by %p or as a number
};

// One argument as the caller passed it.
struct NlsArg {
  NlsArgKind kind;
  union {
    int32_t word;
    double number;
    const char *text;
    const void *pointer;
  };

  NlsArg() : kind(NlsArg_Missing), number(0) {}
  NlsArg(int value) : kind(NlsArg_Word), word(value) {}
  NlsArg(unsigned value) : kind(NlsArg_Word), word(int32_t(value)) {}
  NlsArg(long value) : kind(NlsArg_Word), word(int32_t(value)) {}
  NlsArg(unsigned long value) : kind(NlsArg_Word), word(int32_t(value)) {}
  NlsArg(double value) : kind(NlsArg_Double), number(value) {}
  NlsArg(const char *value) : kind(NlsArg_Text), text(value) {}
  NlsArg(const void *value) : kind(NlsArg_Pointer), pointer(value) {}
  NlsArg(std::nullptr_t) : kind(NlsArg_Pointer), pointer(nullptr) {}
  // Conversions take 32-bit words: a 64-bit value must be split by the caller.
  NlsArg(long long) = delete;
  NlsArg(unsigned long long) = delete;
};

// The caller's argument list: argument k + 1 is args[k].
struct NlsArgList {
  const NlsArg *args;
  int count;
};

// The argument table of one formatting: entry k is the argument of position
// k + 1 (kind NlsArg_Missing when the caller passed none for it).
struct NlsArgTable {
  NlsArg entries[Nls_MaxArgs];
  bool usable;  // false when the format uses more positions than the table has
};

// First pass: fills the table from the list by the positions the format uses.
// A format with more than Nls_MaxArgs positions is reported on the standard
// error stream and leaves the table unusable: the format is then printed as it
// stands.  Returns the table.
NlsArgTable *nls_scan_args(NlsArgTable *table, const char *format, NlsArgList list);

// Second pass into a buffer of `size` bytes: writes at most size - 1
// characters and a terminator (nothing when size is 0).  Returns the number
// of characters of the whole text including its terminator; a result above
// `size` means the text was cut.
int nls_vsnprintf(char *buffer, size_t size, const char *format, const NlsArgTable *table);
// The same for a caller who gives room for the whole text.
int nls_vsprintf(char *buffer, const char *format, const NlsArgTable *table);
// Second pass to a stream; returns the number of characters written.
int nls_fprintf_va(FILE *stream, const char *format, const NlsArgTable *table);

// Scan and format in one call.
int nls_snprintf_list(char *buffer, size_t size, const char *format, NlsArgList list);
int nls_sprintf_list(char *buffer, const char *format, NlsArgList list);
int nls_fprintf_list(FILE *stream, const char *format, NlsArgList list);

template <typename... Args>
int nls_snprintf(char *buffer, size_t size, const char *format, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return nls_snprintf_list(buffer, size, format, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int nls_sprintf(char *buffer, const char *format, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return nls_sprintf_list(buffer, format, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int nls_fprintf(FILE *stream, const char *format, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return nls_fprintf_list(stream, format, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int nls_printf(const char *format, const Args &...args) {
  return nls_fprintf(stdout, format, args...);
}

#endif
