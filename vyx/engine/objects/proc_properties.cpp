// Reading, checking and applying the processor properties of a thread, by
// the rows of the property table.
#include "proc_properties.h"

namespace {

// A property's vector catch is set whole.
const unsigned long kEveryCatchBit = 0xFFFFFFFFul;

// Needs every flag, so 0x100 alone fails against 0x1100. Zero flags pass for any thread, which is
// why ReadProcProperty tests for a zero row separately.
bool HasAll(unsigned long capabilities, unsigned long flags) { return (capabilities & flags) == flags; }

}  // namespace

// Takes availability from the table row first, then lets the cases for semihosting and its vector
// adjust it. An unknown number answers value 0, unavailable.
ProcPropertyValue ReadProcProperty(int number, const CDBE_Thread &thread) {
  const ProcPropertyRow *row = ProcPropertyRowOf(number);
  ProcPropertyValue result{0, false};
  if (!row) return result;
  unsigned long caps = thread.GetCapabilities();
  int mode = static_cast<int>(thread.GetSemiHosting());
  result.available = row->available_flags != 0 && HasAll(caps, row->available_flags);
  switch (number) {
    case PROCPROP_VectorCatch: result.value = static_cast<long>(thread.GetExceptionCatchVector()); break;
    case PROCPROP_CommsChannel:
      // DCC semihosting in mode 2 takes over the channel, so 0 is shown whatever the thread's own
      // setting. Otherwise 1 stays 1 and any other setting reads as 2.
      if (HasAll(caps, PROCCAP_Semihosting | PROCCAP_DCCSemihosting) && mode == 2)
        result.value = 0;
      else
        result.value = thread.GetCommsChannel() == 1 ? 1 : 2;
      break;
    case PROCPROP_Semihosting:
      // Withdrawn when semihosting is on without the standard kind.
      if (mode != 0 && !(caps & PROCCAP_StandardSemihosting)) result.available = false;
      // The value is worked out apart from availability. With capabilities 0x4100 and mode 2, the
      // missing 0x400 has just withdrawn the property, yet its value still reads 2.
      if ((caps & PROCCAP_DCCSemihosting) && mode == 2)
        result.value = 2;
      else if (mode == 1 && (caps & PROCCAP_StandardSemihosting))
        result.value = 1;
      else
        result.value = 0;
      break;
    case PROCPROP_SemihostingVector:
      // Overrides the row: capabilities 0x500 lack 0x1000, but in mode 1 the vector is shown all
      // the same. Changing it still needs 0x1000.
      if (mode == 1 && (caps & PROCCAP_StandardSemihosting)) result.available = true;
      result.value = static_cast<long>(thread.GetSemiHostingVector());
      break;
    case PROCPROP_DCCHandler: result.value = static_cast<long>(thread.GetDCCSemiHostingVector()); break;
    case PROCPROP_QorSWI: result.value = static_cast<long>(thread.GetSemiHostingQorSWI()); break;
    case PROCPROP_LiskSWI: result.value = static_cast<long>(thread.GetSemiHostingLiskSWI()); break;
  }
  return result;
}

const char *ProcPropertySetRefusal(int number, long value, unsigned long capabilities) {
  const ProcPropertyRow *row = ProcPropertyRowOf(number);
  if (!row) return nullptr;
  bool allowed;
  // Semihosting is judged by value because its row holds two flags. With only 0x4000, values 0 and
  // 2 pass and 1 is refused; a value such as 3 is refused under any capabilities.
  if (number == PROCPROP_Semihosting) {
    // Off needs either kind; 1 the standard kind; 2 the DCC kind.
    allowed = (value == 0 || value == 1) && (capabilities & PROCCAP_StandardSemihosting);
    allowed = allowed || ((value == 0 || value == 2) && (capabilities & PROCCAP_DCCSemihosting));
  } else {
    allowed = (capabilities & row->set_flag) != 0;
  }
  return allowed ? nullptr : row->refusal;
}

// Makes no capability check of its own; ProcPropertySetRefusal answers that question separately.
void ApplyProcProperty(int number, long value, CDBE_Thread &thread) {
  // The cast keeps the bits, so an address with the top bit set, held as a negative long, reaches
  // the thread unchanged.
  unsigned long word = static_cast<unsigned long>(value);
  switch (number) {
    case PROCPROP_VectorCatch: thread.SetExceptionCatchVector(word, kEveryCatchBit); break;
    case PROCPROP_CommsChannel: thread.SetCommsChannel(word); break;
    case PROCPROP_Semihosting: thread.SetSemiHosting(static_cast<tagDBE_SEMIHOSTING_MODE>(value)); break;
    case PROCPROP_SemihostingVector: thread.SetSemiHostingVector(word); break;
    case PROCPROP_DCCHandler: thread.SetDCCSemiHostingVector(word); break;
    case PROCPROP_QorSWI: thread.SetSemiHostingQorSWI(word); break;
    case PROCPROP_LiskSWI: thread.SetSemiHostingLiskSWI(word); break;
  }
}
