// The formats of the default display-format control ("Generic"): the table
// of the formats it offers (an id, a key, a caption, a group and the value
// size it applies to), the format a value is shown in, the text of a value
// in a format, and the reading of a typed text back into a value.  Floating
// point goes through the toolbox's number text; plain C++ over the engine's
// value types.
#ifndef ENGINE_DISPLAY_FORMATS_H
#define ENGINE_DISPLAY_FORMATS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace display_formats {

enum FormatId : uint32_t {
  Format_Default = 0,  // the natural format of the value's type
  Format_Hexadecimal = 1,
  Format_Signed = 2,
  Format_Unsigned = 3,
  Format_Binary = 4,
  Format_Character = 5,  // the format a byte-sized number takes by default
  Format_String = 6,
  Format_Float = 7,
  Format_Double = 8,
  Format_Boolean = 9,
  Format_Enumeration = 10,
  Format_Octal = 11,
  Format_Q15 = 12,
  Format_Q31 = 13,
};

// One format as the control lists it.  size: the value size in bytes it
// applies to, 0 for any size.
struct FormatEntry {
  FormatId id;
  const char *key;      // the format's name for automation clients and external formats
  const char *caption;  // what the format chooser shows
  const char *group;    // the chooser's group, empty for none
  uint32_t size;
};

extern const FormatEntry kFormatEntries[];
extern const size_t kFormatEntryCount;

// The default styles the user set: 0 double, 1 float, 2 Q15, 3 Q31,
// 4 hexadecimal, 5 decimal, each a printf-style format text.
struct DefaultStyles {
  enum { kCount = 6 };
  std::string text[kCount];
  bool set[kCount] = {false, false, false, false, false, false};
};

// A value to show: its bytes as one number (low byte first), its size in
// bytes, its type code (engine::ValueType) and the engine's text of it
// (enumeration names, strings).
struct ValueToShow {
  uint64_t data = 0;
  uint32_t size = 4;
  int32_t type = 0;
  std::string text;
};

// The format a value of this type and size is shown in by default.
FormatId default_format(int32_t type, uint32_t size);
// The format a display asks for: its menu option, or the format named by an
// external format's name (key or caption); an option the control does not
// know stands for the default.
FormatId chosen_format(uint32_t menu_option, const std::string &external_name, int32_t type, uint32_t size);

// The text of a value in a format.
std::string format_value(const ValueToShow &value, FormatId format, const DefaultStyles &styles);

// A typed text read back into a value of the size: the new data (a string
// format: the new text), or the message saying why the text is refused.
struct TypedValue {
  bool accepted = false;
  uint64_t data = 0;
  std::string text;
  std::string message;
};
TypedValue read_typed_value(const std::string &typed, FormatId format, int32_t type, uint32_t size);

}  // namespace display_formats

#endif
