// The numbers of the simulator's configuration: how each numeric key reads,
// the values it may hold, and the message that says a value was not taken
// and what was used in its place.
#ifndef SKIV_CONFIG_CONFIG_NUMBERS_H
#define SKIV_CONFIG_CONFIG_NUMBERS_H

#include <stddef.h>
#include <stdint.h>

#include "hostif.h"
#include "toolconf.h"

enum SkivNumberForm {
  SkivNumber_Unsigned,   // a 32-bit number: 0x hexadecimal, a leading 0 octal, else decimal
  SkivNumber_Frequency,  // Hz, with a decimal suffix k, M or G (a fraction before it, "Hz" after it)
  SkivNumber_BusWidth    // the width in bits of a bus: 8, 16, 32 or 64
};

// One numeric key.
struct SkivNumberKey {
  const char *name;
  SkivNumberForm form;
  uint32_t low, high;  // the values it may hold (not for bus widths)
  bool hexadecimal;    // shown as 0x%08lx (identification and flag words)
};

// The numeric keys the simulator reads.
extern const SkivNumberKey SkivKey_RdiLog;           // RDI log flags
extern const SkivNumberKey SkivKey_Accuracy;         // 0-100: which execute loop runs
extern const SkivNumberKey SkivKey_Mccfg;            // memory clock divider
extern const SkivNumberKey SkivKey_PfuWidth;         // prefetch-unit bus width
extern const SkivNumberKey SkivKey_LsuWidth;         // load/store-unit bus width
extern const SkivNumberKey SkivKey_BusWidth;         // external bus width
extern const SkivNumberKey SkivKey_Fclk;             // core clock
extern const SkivNumberKey SkivKey_CpuSpeed;         // core clock, emulated
extern const SkivNumberKey SkivKey_DefaultCpuSpeed;  // core clock when neither above is given
extern const SkivNumberKey SkivKey_Mclk;             // memory clock
extern const SkivNumberKey SkivKey_EarlyStmWriteback;
extern const SkivNumberKey SkivKey_Cp15Id;
extern const SkivNumberKey SkivKey_ControllerCapabilities;

// How a key's value reads.
enum SkivNumberRead {
  SkivNumberRead_Absent,      // the key is not there
  SkivNumberRead_Good,        // the value is one the key may hold
  SkivNumberRead_NotANumber,  // empty, no digits, or text after the number
  SkivNumberRead_OutOfRange   // negative, beyond 32 bits, or outside what the key may hold
};

// Reads the key's value (looked up through the parent tables) without a
// word; *value is set only for a good value.
SkivNumberRead Skiv_ReadNumber(ToolConf *table, const SkivNumberKey *key, uint32_t *value);

// "SKIV: KEY=value <what is wrong with it>; <instead>.\n" through the host
// interface; `instead` says what is used in its place.
void Skiv_ReportRefusedNumber(const HostIF *host, const SkivNumberKey *key, const char *text, SkivNumberRead read,
                              const char *instead);

// The key's value; one it cannot hold is reported, naming the default, and
// the default is used.  An absent key gives the default without a word.
uint32_t Skiv_ConfigNumber(const HostIF *host, ToolConf *table, const SkivNumberKey *key, uint32_t default_value);

// The default phrase of the reports: "the default 32 is used" (hexadecimal
// for the keys shown so).
void Skiv_DefaultPhrase(const SkivNumberKey *key, uint32_t default_value, char *buffer, size_t size);

#endif
