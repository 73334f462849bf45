// The processor-property table: what GetProcProperties shows of each
// property from the thread's capabilities and values, and which changes
// SetProcProperties refuses with which text.
#include <gtest/gtest.h>

#include <string>

#include "proc_properties.h"

namespace proc_properties_test {

// Checks the three functions behind the property table, which pick a property by its number from 0
// to 6. ReadProcProperty takes value and availability from a thread, ProcPropertySetRefusal judges
// a change from number, value and capability bits without seeing a thread, and ApplyProcProperty
// stores the value. Applying works here on a thread that was given no capabilities, so a caller
// that wants the limits kept has to ask for the refusal first.
struct ThreadState {
  unsigned long caps;
  tagDBE_SEMIHOSTING_MODE mode;
  unsigned long comms;
};

void Apply(CDBE_Thread &thread, const ThreadState &state) {
  thread.SetCapabilities(state.caps);
  thread.SetSemiHosting(state.mode);
  thread.SetCommsChannel(state.comms);
  // The fixed values from here on differ from one another, so a property read from the wrong field
  // shows up as a wrong value.
  thread.SetExceptionCatchVector(0x1F, 0xFFFFFFFFul);
  thread.SetSemiHostingVector(0x8);
  thread.SetDCCSemiHostingVector(0x70000);
  thread.SetSemiHostingQorSWI(0x123456);
  thread.SetSemiHostingLiskSWI(0xAB);
}

TEST(ProcProperties, ReadShowsValueAndAvailability) {
  struct Case {
    const char *what;
    ThreadState state;
    int number;
    long value;
    bool available;
  };
  // Bit 0x100 stands for semihosting in general, 0x400 for the standard kind and 0x4000 for DCC.
  // Property 1 shows a comms word of 1 as 1 and of 0 as 2, but 0 once DCC semihosting has the
  // channel. Property 3 is available through bit 0x1000 or through standard mode, and property 4
  // needs 0x100 and 0x4000 together.
  const Case cases[] = {
      {"vector catch is never shown as available", {0x400000, DBE_SEMIHOSTING_Off, 0}, 0, 0x1F, false},
      {"comms channel word 1", {0x100000, DBE_SEMIHOSTING_Off, 1}, 1, 1, true},
      {"comms channel word 0", {0x100000, DBE_SEMIHOSTING_Off, 0}, 1, 2, true},
      {"comms channel taken by DCC semihosting", {0x100 | 0x4000, DBE_SEMIHOSTING_DCC, 1}, 1, 0, false},
      {"semihosting off", {0x100, DBE_SEMIHOSTING_Off, 0}, 2, 0, true},
      {"standard semihosting", {0x100 | 0x400, DBE_SEMIHOSTING_Standard, 0}, 2, 1, true},
      {"DCC semihosting without the standard kind", {0x100 | 0x4000, DBE_SEMIHOSTING_DCC, 0}, 2, 2, false},
      {"DCC semihosting with both kinds", {0x100 | 0x400 | 0x4000, DBE_SEMIHOSTING_DCC, 0}, 2, 2, true},
      {"no semihosting at all", {0, DBE_SEMIHOSTING_Off, 0}, 2, 0, false},
      {"vector settable", {0x100 | 0x1000, DBE_SEMIHOSTING_Off, 0}, 3, 0x8, true},
      {"vector in standard mode", {0x400, DBE_SEMIHOSTING_Standard, 0}, 3, 0x8, true},
      {"vector without either", {0x100, DBE_SEMIHOSTING_Off, 0}, 3, 0x8, false},
      {"DCC handler", {0x100 | 0x4000, DBE_SEMIHOSTING_Off, 0}, 4, 0x70000, true},
      {"DCC handler without semihosting", {0x4000, DBE_SEMIHOSTING_Off, 0}, 4, 0x70000, false},
      {"Qor SWI", {0x100 | 0x10000, DBE_SEMIHOSTING_Off, 0}, 5, 0x123456, true},
      {"Lisk SWI", {0x100 | 0x40000, DBE_SEMIHOSTING_Off, 0}, 6, 0xAB, true},
      {"Lisk SWI without its flag", {0x100 | 0x10000, DBE_SEMIHOSTING_Off, 0}, 6, 0xAB, false},
  };
  for (const Case &c : cases) {
    CDBE_Thread thread("t");
    Apply(thread, c.state);
    ProcPropertyValue read = ReadProcProperty(c.number, thread);
    EXPECT_EQ(c.value, read.value) << c.what;
    EXPECT_EQ(c.available, read.available) << c.what;
  }
}

TEST(ProcProperties, ChangesNeedTheirCapability) {
  struct Case {
    int number;
    long value;
    unsigned long caps;
    const char *refusal;  // null: allowed
  };
  // Setting asks for less than reading shows: 0x4000 alone permits property 4, though a read
  // without 0x100 calls it unavailable. For property 2, value 1 needs 0x400, value 2 needs 0x4000,
  // 0 is content with either, and 3 is refused even with both. Numbers outside the table, such as
  // 7 and -1, get no refusal.
  const Case cases[] = {
      {0, 5, 0, "Vector catch can not be set."},
      {0, 5, 0x400000, nullptr},
      {1, 1, 0x100, "Comms channel option not available."},
      {1, 1, 0x100000, nullptr},
      {2, 2, 0x100 | 0x400, "semihosting option is not available."},
      {2, 2, 0x4000, nullptr},
      {2, 1, 0x4000, "semihosting option is not available."},
      {2, 1, 0x400, nullptr},
      {2, 0, 0x400, nullptr},
      {2, 0, 0x4000, nullptr},
      {2, 0, 0x100, "semihosting option is not available."},
      {2, 3, 0x400 | 0x4000, "semihosting option is not available."},
      {3, 8, 0x100, "semihosting_vector cannot be modified."},
      {3, 8, 0x1000, nullptr},
      {4, 8, 0x100, "semihosting_dcchandler_address cannot be modified."},
      {4, 8, 0x4000, nullptr},
      {5, 8, 0x100, "qor_semihosting_swi can not be changed."},
      {5, 8, 0x10000, nullptr},
      {6, 8, 0x10000, "lisk_semihosting_swi can not be changed."},
      {6, 8, 0x40000, nullptr},
      {7, 8, 0, nullptr},
      {-1, 8, 0, nullptr},
  };
  for (const Case &c : cases) {
    const char *refusal = ProcPropertySetRefusal(c.number, c.value, c.caps);
    // Null means allowed, and a std::string cannot be built from null, so both sides turn it into
    // a visible text first. This also compares the characters and not the pointers.
    EXPECT_EQ(std::string(c.refusal ? c.refusal : "(allowed)"), std::string(refusal ? refusal : "(allowed)"))
        << c.number << " = " << c.value << " with 0x" << std::hex << c.caps;
  }
}

TEST(ProcProperties, ApplySetsTheThreadsValueOfTheProperty) {
  CDBE_Thread thread("t");
  ApplyProcProperty(0, 0x3F, thread);
  ApplyProcProperty(1, 1, thread);
  ApplyProcProperty(2, 2, thread);
  ApplyProcProperty(3, 0x28, thread);
  ApplyProcProperty(4, 0x60000, thread);
  ApplyProcProperty(5, 0x654321, thread);
  ApplyProcProperty(6, 0xCD, thread);
  EXPECT_EQ(0x3Ful, thread.GetExceptionCatchVector());
  EXPECT_EQ(1ul, thread.GetCommsChannel());
  // The plain number 2 passed above arrives as the enum's DCC mode, the same number that a read
  // shows for it.
  EXPECT_EQ(DBE_SEMIHOSTING_DCC, thread.GetSemiHosting());
  EXPECT_EQ(0x28ul, thread.GetSemiHostingVector());
  EXPECT_EQ(0x60000ul, thread.GetDCCSemiHostingVector());
  EXPECT_EQ(0x654321ul, thread.GetSemiHostingQorSWI());
  EXPECT_EQ(0xCDul, thread.GetSemiHostingLiskSWI());
}

}  // namespace proc_properties_test
