// The formatting pass of the positional formatter: copies the format, printing
// each conversion with the runtime library from the argument table.
#include "nls_conversion.h"
#include "nls_format.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <initializer_list>

namespace {

// Where the text goes: a bounded buffer or a stream.  `length` counts every
// character of the text, also those that did not fit the buffer.
class Output {
 public:
  Output(char *buffer, size_t size) : buffer_(size ? buffer : nullptr), size_(buffer ? size : 0) {}
  explicit Output(FILE *stream) : stream_(stream) {}

  void text(const char *p, size_t n) {
    if (stream_) {
      length_ += fwrite(p, 1, n, stream_);
      return;
    }
    if (length_ + 1 < size_) {
      size_t room = size_ - 1 - length_;
      memcpy(buffer_ + length_, p, n < room ? n : room);
    }
    length_ += n;
  }

  template <typename... Values>
  void convert(const char *subformat, Values... values) {
    int n;
    if (stream_) {
      n = fprintf(stream_, subformat, values...);
    } else if (length_ < size_) {
      size_t room = size_ - length_;
      if (room > INT_MAX) room = INT_MAX;
      n = snprintf(buffer_ + length_, room, subformat, values...);
    } else {
      n = snprintf(nullptr, 0, subformat, values...);
    }
    if (n > 0) length_ += size_t(n);
  }

  // Terminates the buffer behind what fitted.
  void finish() {
    if (size_) buffer_[length_ < size_ ? length_ : size_ - 1] = '\0';
  }

  size_t length() const { return length_; }

 private:
  char *buffer_ = nullptr;
  size_t size_ = 0;
  FILE *stream_ = nullptr;
  size_t length_ = 0;
};

// The host address a text or pointer argument holds, whole.
bool address_of(const NlsArg &arg, uintptr_t *address) {
  switch (arg.kind) {
    case NlsArg_Text: *address = reinterpret_cast<uintptr_t>(arg.text); return true;
    case NlsArg_Pointer: *address = reinterpret_cast<uintptr_t>(arg.pointer); return true;
    default: return false;
  }
}

const NlsArg *entry_of(const NlsArgTable *table, const NlsItem &item) {
  if (item.position < 0 || item.position >= Nls_MaxArgs) return nullptr;
  return &table->entries[item.position];
}

// The sub-format handed to the runtime: '%', flags, width, precision, 'l' and
// the letter, without the position prefixes.  `wide` writes "ll" in place of
// the 'l', for a value of long long.
bool build_subformat(const NlsConversion &c, char *out, size_t size, bool wide = false) {
  size_t need = 1 + c.flags_length + (c.width_star.present ? 1 : c.width_length) + 1 +
                (c.precision_star.present ? 1 : c.precision_length) + 2 + 1;
  if (need > size) return false;
  char *p = out;
  *p++ = '%';
  memcpy(p, c.flags, c.flags_length);
  p += c.flags_length;
  if (c.width_star.present) {
    *p++ = '*';
  } else {
    memcpy(p, c.width, c.width_length);
    p += c.width_length;
  }
  if (c.has_precision) {
    *p++ = '.';
    if (c.precision_star.present) {
      *p++ = '*';
    } else {
      memcpy(p, c.precision, c.precision_length);
      p += c.precision_length;
    }
  }
  if (wide) {
    *p++ = 'l';
    *p++ = 'l';
  } else if (c.long_flag) {
    *p++ = 'l';
  }
  *p++ = c.letter;
  *p = '\0';
  return true;
}

// The widest field a conversion may ask for.  The runtime pads a field
// character by character, even past the end of a bounded buffer, so a width
// or precision of a billion (from a damaged message file, or a star given a
// stray number) would keep the formatter busy for seconds per conversion.
// Such a conversion is printed as it stands.
constexpr long Nls_MaxField = 4096;

bool field_in_bounds(const char *digits, size_t length) {
  long value = 0;
  for (size_t i = 0; i < length; ++i) {
    value = value * 10 + (digits[i] - '0');
    if (value > Nls_MaxField) return false;
  }
  return true;
}

bool star_in_bounds(int32_t value) { return value >= -Nls_MaxField && value <= Nls_MaxField; }

template <typename Value>
void convert_with_stars(Output &out, const char *subformat, int star_count, const int *stars, Value value) {
  switch (star_count) {
    case 0: out.convert(subformat, value); break;
    case 1: out.convert(subformat, stars[0], value); break;
    default: out.convert(subformat, stars[0], stars[1], value); break;
  }
}

// Prints one conversion; false when its arguments are missing or of the wrong
// kind, so that the caller prints it as it stands.
bool print_conversion(Output &out, const NlsConversion &c, const NlsArgTable *table) {
  if (!c.complete) return false;
  int stars[2];
  int star_count = 0;
  for (const NlsItem *star : {&c.width_star, &c.precision_star}) {
    if (!star->present) continue;
    const NlsArg *arg = entry_of(table, *star);
    if (!arg || arg->kind != NlsArg_Word) return false;
    if (!star_in_bounds(arg->word)) return false;
    stars[star_count++] = arg->word;
  }
  if (!c.width_star.present && !field_in_bounds(c.width, c.width_length)) return false;
  if (c.has_precision && !c.precision_star.present && !field_in_bounds(c.precision, c.precision_length))
    return false;
  if (c.type == NlsType_None) return true;  // letters of no type print nothing
  if (c.letter == 'n') return true;         // never stores through an argument
  const NlsArg *arg = entry_of(table, c.letter_item);
  if (!arg) return false;
  char subformat[64];
  if (!build_subformat(c, subformat, sizeof subformat)) return false;
  if (c.type == NlsType_Double) {
    if (arg->kind != NlsArg_Double) return false;
    convert_with_stars(out, subformat, star_count, stars, arg->number);
    return true;
  }
  if (c.letter == 's') {
    if (arg->kind != NlsArg_Text) return false;
    convert_with_stars(out, subformat, star_count, stars, arg->text);
    return true;
  }
  int32_t word;
  uintptr_t address;
  if (address_of(*arg, &address)) {
    if (c.letter == 'p') {
      convert_with_stars(out, subformat, star_count, stars, reinterpret_cast<const void *>(address));
      return true;
    }
    if (c.letter == 'c') {
      convert_with_stars(out, subformat, star_count, stars, int(address & 0xFF));  // a character is the low byte
      return true;
    }
    // An address printed as a number keeps every bit: as a long long where
    // it is wider than a word.
    if (sizeof address > sizeof word) {
      if (!build_subformat(c, subformat, sizeof subformat, true)) return false;
      convert_with_stars(out, subformat, star_count, stars, static_cast<long long>(address));
      return true;
    }
    word = int32_t(address);  // the address is one word wide here, nothing is cut
  } else if (arg->kind == NlsArg_Word) {
    word = arg->word;
  } else {
    return false;
  }
  if (c.letter == 'p') {
    // A word printed as an address: the 32-bit value, widened.
    convert_with_stars(out, subformat, star_count, stars, reinterpret_cast<void *>(uintptr_t(uint32_t(word))));
  } else if (c.long_flag) {
    convert_with_stars(out, subformat, star_count, stars, long(word));
  } else {
    convert_with_stars(out, subformat, star_count, stars, int(word));
  }
  return true;
}

void format_text(Output &out, const char *format, const NlsArgTable *table) {
  if (!format) return;
  if (!table || !table->usable) {  // more arguments than the table takes
    out.text(format, strlen(format));
    return;
  }
  int next_position = 0;
  const char *p = format;
  for (;;) {
    const char *percent = strchr(p, '%');
    if (!percent) {
      out.text(p, strlen(p));
      return;
    }
    out.text(p, size_t(percent - p));
    if (percent[1] == '%' || percent[1] == '\0') {
      out.text("%", 1);
      if (percent[1] == '\0') return;
      p = percent + 2;
      continue;
    }
    NlsConversion c = nls_read_conversion(percent, &next_position);
    if (!print_conversion(out, c, table)) out.text(c.start, size_t(c.end - c.start));
    p = c.end;
  }
}

}  // namespace

int nls_vsnprintf(char *buffer, size_t size, const char *format, const NlsArgTable *table) {
  Output out(buffer, size);
  format_text(out, format, table);
  out.finish();
  return int(out.length() + 1);
}

int nls_vsprintf(char *buffer, const char *format, const NlsArgTable *table) {
  return nls_vsnprintf(buffer, SIZE_MAX, format, table);
}

int nls_fprintf_va(FILE *stream, const char *format, const NlsArgTable *table) {
  if (!stream) return 0;
  Output out(stream);
  format_text(out, format, table);
  return int(out.length());
}

int nls_snprintf_list(char *buffer, size_t size, const char *format, NlsArgList list) {
  NlsArgTable table;
  return nls_vsnprintf(buffer, size, format, nls_scan_args(&table, format, list));
}

int nls_sprintf_list(char *buffer, const char *format, NlsArgList list) {
  NlsArgTable table;
  return nls_vsprintf(buffer, format, nls_scan_args(&table, format, list));
}

int nls_fprintf_list(FILE *stream, const char *format, NlsArgList list) {
  NlsArgTable table;
  return nls_fprintf_va(stream, format, nls_scan_args(&table, format, list));
}
