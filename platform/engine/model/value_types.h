// The type codes of the engine's values, which the value lists and the
// display-format control act on.
#ifndef ENGINE_VALUE_TYPES_H
#define ENGINE_VALUE_TYPES_H

#include <stdint.h>

namespace engine {

// The type codes of values: the numbers the value lists act on (which of
// them the display-format control draws, which expand and how, which are
// edited as text); every other type is "other".  A pointer to characters
// opens into one row showing its string; any other pointer opens into what
// it points at.
enum ValueType : int32_t {
  ValueType_Other = 1,
  ValueType_Signed = 2,
  ValueType_Unsigned = 4,
  ValueType_Character = 8,
  ValueType_StringPointer = 16,  // a pointer to characters: its text is the string
  ValueType_Union = 32,
  ValueType_Structure = 64,
  ValueType_Array = 128,
  ValueType_Single = 256,
  ValueType_Double = 512,
  ValueType_Text = 1024,
  ValueType_Reference = 2048,
  ValueType_Class = 4096,
  ValueType_Pointer = 8192,
  ValueType_Enumeration = 16384,
};

}  // namespace engine

#endif
