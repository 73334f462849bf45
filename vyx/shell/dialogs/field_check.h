// The answer of a dialog's check: accepted, or refused with the message to
// show (a string id, formatted with one number when the text asks for it)
// and the control to focus.  Plain code: the dialogs show the message and
// move the focus.
#ifndef VYX_SHELL_DIALOGS_FIELD_CHECK_H
#define VYX_SHELL_DIALOGS_FIELD_CHECK_H

#include <cstdint>
#include <string>

namespace vyx_dialogs {

struct FieldCheck {
  unsigned message = 0;        // string id; 0 accepted
  unsigned long argument = 0;  // the number a formatted message takes
  bool formatted = false;      // the message's text is a format of argument
  int field = 0;               // the control to focus

  bool Accepted() const { return message == 0; }
  static FieldCheck Refuse(unsigned message, int field) { return {message, 0, false, field}; }
  static FieldCheck RefuseWith(unsigned message, unsigned long argument, int field) {
    return {message, argument, true, field};
  }
};

// An address or length typed into a 32-bit field: "0x" and hexadecimal
// digits, or decimal digits, blanks around.  A value above 0xFFFFFFFF is
// refused rather than cut to its low word.
bool ParseAddress32(const std::string &text, uint32_t &value);

}  // namespace vyx_dialogs

#endif
