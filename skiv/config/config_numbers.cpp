// The numeric keys of the simulator's configuration, read with the
// configuration's own number reader and checked against what each may hold.
#include "config_numbers.h"

#include <stdio.h>
#include <string.h>

#include "console.h"
#include "text_compare.h"
#include "toolconf_internal.h"

namespace {

// As a high limit with a low of 0, this lets every number that fits 32 bits through the range
// check.
constexpr uint32_t kAll = 0xFFFFFFFFu;

// The core clock period is kept in tenths of a nanosecond in 32 bits:
// 10^10 / 3 fits, 10^10 / 2 does not.
constexpr uint32_t kSlowestCoreClock = 3;

// Longer values are shown cut, so that the message stays one line.
constexpr size_t kShownValueLength = 64;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Text that is empty or already at its end counts as blank too, and the scan cannot run past the
// terminator because that is not a blank.
bool only_blanks(const char *text) {
  while (is_blank(*text)) ++text;
  return *text == '\0';
}

// After a frequency's suffix the unit may follow: 100MHz, 3 kHz.
const char *past_unit(const char *text) {
  const char *p = text;
  while (is_blank(*p)) ++p;
  // Without the unit the original position is returned, not the one after the blanks, and the
  // caller's check for trailing text decides whether what is left is acceptable.
  return text_nicmp(p, "Hz", 2) == 0 ? p + 2 : text;
}

bool is_bus_width(uint32_t bits) { return bits == 8 || bits == 16 || bits == 32 || bits == 64; }

// Meant for refused reads only. The result is either a literal or `buffer` itself, so the buffer
// must stay alive as long as the phrase is in use.
const char *problem_of(const SkivNumberKey *key, SkivNumberRead read, char *buffer, size_t size) {
  // One phrase serves both kinds of refusal here, so a width of 24 and a width that is no number
  // read the same.
  if (key->form == SkivNumber_BusWidth) return "is not a bus width of 8, 16, 32 or 64 bits";
  if (read == SkivNumberRead_NotANumber)
    return key->form == SkivNumber_Frequency ? "is not a frequency" : "is not a number";
  const char *unit = key->form == SkivNumber_Frequency ? " Hz" : "";
  if (key->hexadecimal)
    snprintf(buffer, size, "lies outside 0x%08lx to 0x%08lx", static_cast<unsigned long>(key->low),
             static_cast<unsigned long>(key->high));
  else
    snprintf(buffer, size, "lies outside %lu to %lu%s", static_cast<unsigned long>(key->low),
             static_cast<unsigned long>(key->high), unit);
  return buffer;
}

}  // namespace

// The last field selects hexadecimal for messages only; it plays no part in how the value is read.
const SkivNumberKey SkivKey_RdiLog = {"RDI_LOG", SkivNumber_Unsigned, 0, kAll, true};
const SkivNumberKey SkivKey_Accuracy = {"ACCURACY", SkivNumber_Unsigned, 0, 100, false};
const SkivNumberKey SkivKey_Mccfg = {"MCCFG", SkivNumber_Unsigned, 0, kAll, false};
// For bus widths the limits 8 and 64 are not consulted when reading; the list in is_bus_width
// decides, which is why 24 is refused although it lies between them.
const SkivNumberKey SkivKey_PfuWidth = {"PFU_WIDTH", SkivNumber_BusWidth, 8, 64, false};
const SkivNumberKey SkivKey_LsuWidth = {"LSU_WIDTH", SkivNumber_BusWidth, 8, 64, false};
const SkivNumberKey SkivKey_BusWidth = {"BUS_WIDTH", SkivNumber_BusWidth, 8, 64, false};
const SkivNumberKey SkivKey_Fclk = {"FCLK", SkivNumber_Frequency, kSlowestCoreClock, kAll, false};
const SkivNumberKey SkivKey_CpuSpeed = {"CPUSPEED", SkivNumber_Frequency, kSlowestCoreClock, kAll, false};
const SkivNumberKey SkivKey_DefaultCpuSpeed = {"DEFAULT_CPUSPEED", SkivNumber_Frequency, kSlowestCoreClock, kAll,
                                               false};
const SkivNumberKey SkivKey_Mclk = {"MCLK", SkivNumber_Frequency, 1, kAll, false};
const SkivNumberKey SkivKey_EarlyStmWriteback = {"EARLY_STM_WRITEBACK", SkivNumber_Unsigned, 0, 1, false};
const SkivNumberKey SkivKey_Cp15Id = {"CP15_IDREGVALUE", SkivNumber_Unsigned, 0, kAll, true};
const SkivNumberKey SkivKey_ControllerCapabilities = {"TARGET_CONTROLLER_CAPABILITIES", SkivNumber_Unsigned, 0, kAll,
                                                      true};

// `value` is written only on Good, so callers can preload a default and keep it after any other
// result; null just asks for the verdict. A null table reads as Absent.
SkivNumberRead Skiv_ReadNumber(ToolConf *table, const SkivNumberKey *key, uint32_t *value) {
  const char *text = table ? ToolConf_Lookup(table, key->name) : nullptr;
  if (!text) return SkivNumberRead_Absent;
  const int scale = key->form == SkivNumber_Frequency ? ToolConfScale_Decimal : ToolConfScale_None;
  uint32_t number = 0;
  const char *end = text;
  const int status = toolconf_read_number(text, scale, &number, &end);
  if (status == ToolConfNumber_None) return SkivNumberRead_NotANumber;
  if (key->form == SkivNumber_Frequency) end = past_unit(end);
  // Trailing text is judged before the range, so a number that is too large and also followed by
  // stray characters is reported as not a number.
  if (!only_blanks(end)) return SkivNumberRead_NotANumber;
  if (status != ToolConfNumber_Good) return SkivNumberRead_OutOfRange;
  const bool allowed =
      key->form == SkivNumber_BusWidth ? is_bus_width(number) : number >= key->low && number <= key->high;
  if (!allowed) return SkivNumberRead_OutOfRange;
  if (value) *value = number;
  return SkivNumberRead_Good;
}

// `text` must not be null, since its length is taken at once; callers get here only after a read
// that found the key.
void Skiv_ReportRefusedNumber(const HostIF *host, const SkivNumberKey *key, const char *text, SkivNumberRead read,
                              const char *instead) {
  char problem[96];
  const size_t length = strlen(text);
  const bool cut = length > kShownValueLength;
  // A value of 70 characters is printed as its first 64 followed by "...". The precision argument
  // of %.*s has to be an int, hence the cast.
  Skiv_ConsolePrint(host, "SKIV: %s=%.*s%s %s; %s.\n", key->name, int(cut ? kShownValueLength : length), text,
                    cut ? "..." : "", problem_of(key, read, problem, sizeof problem), instead);
}

void Skiv_DefaultPhrase(const SkivNumberKey *key, uint32_t default_value, char *buffer, size_t size) {
  snprintf(buffer, size, key->hexadecimal ? "the default 0x%08lx is used" : "the default %lu is used",
           static_cast<unsigned long>(default_value));
}

// The default is returned as given, without being checked against the key's limits. An absent key
// yields it silently, while a refused value also prints a message.
uint32_t Skiv_ConfigNumber(const HostIF *host, ToolConf *table, const SkivNumberKey *key, uint32_t default_value) {
  uint32_t value = default_value;
  const SkivNumberRead read = Skiv_ReadNumber(table, key, &value);
  if (read == SkivNumberRead_Good || read == SkivNumberRead_Absent) return value;
  char instead[64];
  Skiv_DefaultPhrase(key, default_value, instead, sizeof instead);
  Skiv_ReportRefusedNumber(host, key, ToolConf_Lookup(table, key->name), read, instead);
  return default_value;
}
