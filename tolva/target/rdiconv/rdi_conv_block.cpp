// The 1.0 configuration block read from the configuration tree and written
// back into it, the names of the target's name lists in place of their
// positions; and CONVERTERSTATE.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "rdi_conv_state.h"
#include "toolconf.h"

namespace {

// Moves the 1.0 configuration block between a converter's state and a tree of tagged texts.
// Reading turns each text into a number, a flag or a copied string; a processor or driver name
// becomes its position in the list the target supplies, or is parsed as a number when no name
// matches. Writing goes the other way and skips certain values, so the tree keeps what it already
// held for them. The strings belong to the state's texts and the block only points at them, so
// both are replaced together. The state's address can also be stored in the tree, which is how a
// later open finds it.
enum Text { EthernetTarget = 0, ConfigToLoad = 1, MemConfigToLoad = 2, TargetName = 3 };

const RDI_NameList *name_list(const RDI10ProcVec *target, bool cpu) {
  return cpu ? RDIConv_CPUNames(target) : RDIConv_DriverNames(target);
}

// Folds only the letters A to Z, whatever the locale. The final test needs both texts to end
// together, so "Corvel" does not equal "Corvel-A", while "tARN" equals "Tarn".
bool same_name(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// A name's position in the target's list (case ignored), else the text read
// as a number of base 0; 0 when absent.
uint32_t position_or_number(const RDI10ProcVec *target, bool cpu, const char *text) {
  if (!text) return 0;
  if (const RDI_NameList *list = name_list(target, cpu)) {
    // The first match wins when a name is listed twice. A null table or a count of zero or less
    // skips the loop and leaves the text to be read as a number.
    for (int32_t i = 0; list->names && i < list->count; ++i)
      if (list->names[i] && same_name(list->names[i], text)) return uint32_t(i);
  }
  // Base 0 takes "0x10" as 16 and "010" as 8; a text without leading digits, such as "word", gives
  // 0. The number is not checked against the list's length.
  return uint32_t(strtoul(text, nullptr, 0));
}

// The name at a position of the target's list, null when there is none.
const char *name_at(const RDI10ProcVec *target, bool cpu, uint32_t position) {
  const RDI_NameList *list = name_list(target, cpu);
  // The sign is tested before the cast, since a count of -1 would otherwise become 4294967295 and
  // let nearly every position through.
  if (!list || !list->names || list->count < 0 || position >= uint32_t(list->count)) return nullptr;
  const char *name = list->names[position];
  return name && name[0] ? name : nullptr;
}

// The result comes from malloc and must be released with free, as rdiconv_free_texts does. A
// failed allocation gives null, the same as an absent text.
char *copy(const char *text) {
  if (!text) return nullptr;
  size_t size = strlen(text) + 1;
  char *own = static_cast<char *>(malloc(size));
  if (own) memcpy(own, text, size);
  return own;
}

void put_number(ToolConf *config, const char *tag, uint32_t value) {
  ToolConf_UpdateTyped(config, tag, ToolConf_TypeUnsigned, value);
}
void put_bool(ToolConf *config, const char *tag, bool value) {
  ToolConf_UpdateTyped(config, tag, ToolConf_TypeBool, uint32_t(value ? 1 : 0));
}
void put_text_if_any(ToolConf *config, const char *tag, const char *text) {
  if (text && text[0]) ToolConf_UpdateTagged(config, tag, text);
}

// A listed name, else the number.
void put_name_or_number(ToolConf *config, const char *tag, const RDI10ProcVec *target, bool cpu, uint32_t value) {
  if (const char *name = name_at(target, cpu, value))
    ToolConf_UpdateTagged(config, tag, name);
  else
    put_number(config, tag, value);
}

}  // namespace

void rdiconv_free_texts(RDIConvState *state) {
  for (char *&text : state->texts) {
    free(text);
    text = nullptr;
  }
}

void rdiconv_read_block(RDIConvState *state, ToolConf *config) {
  RDI10ConfigBlock &block = state->block;
  const char *byte_order = ToolConf_Lookup(config, "BYTESEX");
  // Only the first letter counts: "big" gives 1, "Little" gives 0, and "x" or no entry gives 2,
  // for which rdiconv_write_block writes no BYTESEX.
  block.byte_order = !byte_order                                    ? 2
                     : byte_order[0] == 'B' || byte_order[0] == 'b' ? 1
                     : byte_order[0] == 'L' || byte_order[0] == 'l' ? 0
                                                                    : 2;
  block.fpe = ToolConf_DLookupBool(config, "FPE", 1);
  // The last argument picks the scale of a suffix: "4M" is 4194304 here with 1, but 4000000 for
  // the clock below with 0.
  block.memory_size = ToolConf_Power(ToolConf_Lookup(config, "MEMORYSIZE"), 1);
  block.cpu_speed = ToolConf_Power(ToolConf_Lookup(config, "CPUSPEED"), 0);
  block.serial_port = int32_t(ToolConf_DLookupInt(config, "SERIALPORT", 0));
  block.serial_line_speed = uint32_t(ToolConf_DLookupInt(config, "SERIALLINESPEED", 0));
  block.parallel_port = int32_t(ToolConf_DLookupInt(config, "PARALLELPORT", 0));
  block.parallel_line_speed = uint32_t(ToolConf_DLookupInt(config, "PARALLELLINESPEED", 0));
  // The texts are the state's own copies: the tree may change or go.
  rdiconv_free_texts(state);
  // The old copies are gone by now and the block still holds their addresses, so each of the four
  // texts has to be assigned again before this function returns.
  state->texts[EthernetTarget] = copy(ToolConf_Lookup(config, "ETHERNETTARGET"));
  block.ethernet_target = state->texts[EthernetTarget];
  block.processor = position_or_number(state->target, true, ToolConf_Lookup(config, "PROCESSOR"));
  block.rdi_type = int32_t(ToolConf_DLookupInt(config, "RDITYPE", 0));
  block.heartbeat = ToolConf_DLookupBool(config, "HEARTBEAT", 0);
  block.driver = position_or_number(state->target, false, ToolConf_Lookup(config, "DRIVER"));
  state->texts[ConfigToLoad] = copy(ToolConf_Lookup(config, "CONFIGTOLOAD"));
  block.config_to_load = state->texts[ConfigToLoad];
  const char *memory_config = ToolConf_Lookup(config, "MEMCONFIGTOLOAD");
  state->texts[MemConfigToLoad] = memory_config && memory_config[0] ? copy(memory_config) : nullptr;
  block.mem_config_to_load = state->texts[MemConfigToLoad];
  // The flag word is rebuilt from 0, and the first result feeds the second call, so both bits can
  // be set and bits from an earlier read do not survive.
  uint32_t flags = ToolConf_AddFlag(ToolConf_Lookup(config, "RESET"), 0, RDI10Config_Reset, 1);
  block.flags =
      ToolConf_AddFlag(ToolConf_Lookup(config, "LLSYMSNEEDPREFIX"), flags, RDI10Config_LLSymsNeedPrefix, 1);
  state->texts[TargetName] = copy(ToolConf_Lookup(config, "TARGETNAME"));
  block.target_name = state->texts[TargetName];
}

void rdiconv_write_block(const RDIConvState *state, ToolConf *config) {
  const RDI10ConfigBlock &block = state->block;
  // Position 0 is not written, even when the list has a name there; an existing PROCESSOR entry
  // stays as it was.
  if (block.processor != 0) put_name_or_number(config, "PROCESSOR", state->target, true, block.processor);
  if (block.byte_order == 0) ToolConf_UpdateTagged(config, "BYTESEX", "L");
  if (block.byte_order == 1) ToolConf_UpdateTagged(config, "BYTESEX", "B");
  if (block.memory_size != 0) put_number(config, "MEMORYSIZE", block.memory_size);
  put_bool(config, "FPE", block.fpe != 0);
  put_number(config, "CPUSPEED", block.cpu_speed);
  put_number(config, "SERIALPORT", uint32_t(block.serial_port));
  put_number(config, "SERIALLINESPEED", block.serial_line_speed);
  put_number(config, "PARALLELPORT", uint32_t(block.parallel_port));
  put_number(config, "PARALLELLINESPEED", block.parallel_line_speed);
  put_text_if_any(config, "ETHERNETTARGET", block.ethernet_target);
  put_number(config, "RDITYPE", uint32_t(block.rdi_type));
  put_bool(config, "HEARTBEAT", block.heartbeat != 0);
  // Unlike the processor, a driver of 0 is written: as the first listed name, or as "0" when there
  // is none.
  put_name_or_number(config, "DRIVER", state->target, false, block.driver);
  put_text_if_any(config, "CONFIGTOLOAD", block.config_to_load);
  put_text_if_any(config, "MEMCONFIGTOLOAD", block.mem_config_to_load);
  put_bool(config, "RESET", (block.flags & RDI10Config_Reset) != 0);
  put_bool(config, "LLSYMSNEEDPREFIX", (block.flags & RDI10Config_LLSymsNeedPrefix) != 0);
}

void rdiconv_store_state(const RDIConvState *state, ToolConf *config) {
  // Pointer-wide, without leading zeros (the formatter's widths differ by host).
  char text[2 * sizeof(void *) + 1];
  // Digits are laid down from the end towards the front, so p ends on the first one. With 8-byte
  // pointers the buffer holds 16 digits and the terminator; an address of 0x1a2b yields "1a2b".
  char *end = text + sizeof text - 1;
  *end = '\0';
  char *p = end;
  uintptr_t address = reinterpret_cast<uintptr_t>(state);
  do {
    *--p = "0123456789abcdef"[address & 15];
    address >>= 4;
  } while (address != 0);
  ToolConf_UpdateTagged(config, "CONVERTERSTATE", p);
}
