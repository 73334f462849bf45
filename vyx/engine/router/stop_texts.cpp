// The texts of an execution stop: processor exception causes and action
// point hit lines.
#include "stop_texts.h"

#include "vyx_strings.h"

namespace {
// The cause strings of exception bits 0 to 7, in bit order.
constexpr UINT kCauseStrings[] = {
    IDS_ROUTER_EXCEPTION_RESET,    IDS_ROUTER_EXCEPTION_UNDEF, IDS_ROUTER_EXCEPTION_SWI,
    IDS_ROUTER_EXCEPTION_PREFETCH, IDS_ROUTER_EXCEPTION_DATA,  IDS_ROUTER_EXCEPTION_ADDRESS,
    IDS_ROUTER_EXCEPTION_IRQ,      IDS_ROUTER_EXCEPTION_FIQ,
};
}  // namespace

CString ExceptionCauseText(unsigned long nBits) {
  CString text;
  for (unsigned bit = 0; bit < sizeof kCauseStrings / sizeof kCauseStrings[0]; bit++) {
    if (nBits & (1UL << bit)) {
      text.LoadString(kCauseStrings[bit]);
      return text;
    }
  }
  CString bits;
  bits.Format("0x%X", static_cast<unsigned>(nBits));
  AfxFormatString1(text, IDS_ROUTER_EXCEPTION_OTHER, bits);
  return text;
}

CString HitLineText(const CDBE_AsmLine *pLine, const char *pszActionText) {
  if (!pLine) return CString(pszActionText);
  CString text;
  text.Format("0x%08X : %s", static_cast<unsigned>(pLine->GetAddress() & 0xFFFFFFFFu), pszActionText);
  return text;
}
