// A unit's processor property as an automation object (see proc_property.h).
#include "proc_property.h"

namespace {

// {4284677D-B94E-11D3-8A18-0060B0F60105}
const IID IID_IProcProperty = {0x4284677D, 0xB94E, 0x11D3, {0x8A, 0x18, 0x00, 0x60, 0xB0, 0xF6, 0x01, 0x05}};

// Form 0: the letter of each shown bit of the vector catch word (bit 5 is
// not shown), upper case when set.
struct CatchBit {
  char letter;
  unsigned bit;
};
const CatchBit kCatchBits[] = {{'R', 0}, {'U', 1}, {'S', 2}, {'P', 3}, {'D', 4}, {'I', 6}, {'F', 7}};

// Form 1 and 2: the text after the lead for values 0, 1 and 2.
const char *const kCommsChannelUses[] = {
    " and is being used by DCC semihosting.",
    " and is being monitored by the debugger comms channel viewer.",
    ".",
};
const char *const kSemihostingModes[] = {"   0 (off).", "   1 (std).", "   2 (dcc)."};

// Forms 3 to 6: the number's layout when available.
const char *const kNumberForms[] = {"0x%08lX", "0x%08lX", "0x%06lX", "0x%02lX"};

}  // namespace

CString FormatProcPropertyValue(short form, bool flag, unsigned long value) {
  CString text;
  switch (form) {
    case 0:
      for (const CatchBit &bit : kCatchBits) {
        bool set = (value >> bit.bit) & 1;
        text += static_cast<char>(set ? bit.letter : bit.letter - 'A' + 'a');
      }
      break;
    case 1:
      text = "Debug Comms Channel is ";
      if (!flag)
        text += " not available.";
      else {
        text += "available";
        if (value < 3) text += kCommsChannelUses[value];
      }
      break;
    case 2:
      if (!flag)
        text = "semihosting is not available.";
      else {
        text = "semihosting is available";
        if (value < 3) text += kSemihostingModes[value];
      }
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      if (flag)
        text.Format(kNumberForms[form - 3], value);
      else
        text = "N/A.";
      break;
    default: break;
  }
  return text;
}

IMPLEMENT_DYNCREATE(CProcProperty, CCmdTarget)

CProcProperty::CProcProperty() : m_bFlag(false), m_nValue(0) { EnableAutomation(); }

BEGIN_DISPATCH_MAP(CProcProperty, CCmdTarget)
DISP_FUNCTION(CProcProperty, "FormatValue", FormatValue, VT_BSTR, VTS_I2)
DISP_FUNCTION(CProcProperty, "GetValue", GetValue, VT_I4, VTS_NONE)
DISP_FUNCTION(CProcProperty, "GetFlag", GetFlag, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CProcProperty, CCmdTarget)
INTERFACE_DISPATCH(CProcProperty, IID_IProcProperty)
END_INTERFACE_MAP()

BSTR CProcProperty::FormatValue(short form) {
  return FormatProcPropertyValue(form, m_bFlag, m_nValue).AllocSysString();
}
long CProcProperty::GetValue() { return static_cast<long>(m_nValue); }
BOOL CProcProperty::GetFlag() { return m_bFlag ? TRUE : FALSE; }
