// The Qor core's register tables and the status and word formats.
#include "core_register_tables.h"

#include "core_modes.h"
#include "format_items.h"

namespace {

// Defines the register tables and the formats their rows print with, building the rows through row
// and general. The order of rows matters to registers_of_mode: it leaves out SPSR by shortening
// the count, and it enters the banked table at a fixed row.
enum : uint32_t { GeneralFlags = 0x23, PcFlags = 0x13, StatusFlags = 0x3 };

constexpr RegisterDescriptor row(const char *name, uint32_t flags, int32_t number, const Dbg_RegFormatItem *format) {
  return {name, flags, number, 4, regfmt_default_format, format};
}

constexpr RegisterDescriptor general(const char *name, int32_t number) {
  return row(name, GeneralFlags, number, kQorWordFormat);
}

}  // namespace

// For 0x600000D3, bits 31 to 27 have z and c set, bits 7 to 5 have i and f set with t clear, and
// the mode field 0x13 picks "SVC" from kQorModeNames.
const Dbg_RegFormatItem kQorStatusFormat[] = {
    fmt_item::literal("%"),
    fmt_item::letters_high_first("nzcvq", 0, 31, 27),
    fmt_item::letters_high_first("ift", 0, 7, 5),
    fmt_item::literal("_"),
    fmt_item::names(kQorModeNames, 0, 4, 0),
    fmt_item::end(),
};

const Dbg_RegFormatItem kQorWordFormat[] = {fmt_item::word("0x%08lx"), fmt_item::end()};

const RegisterDescriptor kQorPlainRegisters[QorTableRows] = {
    general("r0", 0),
    general("r1", 1),
    general("r2", 2),
    general("r3", 3),
    general("r4", 4),
    general("r5", 5),
    general("r6", 6),
    general("r7", 7),
    general("r8", 8),
    general("r9", 9),
    general("r10", 10),
    general("r11", 11),
    general("r12", 12),
    general("r13", 13),
    general("r14", 14),
    row("pc ", PcFlags, 15, kQorWordFormat),
    row("cpsr", StatusFlags, 16, kQorStatusFormat),
    row("spsr", StatusFlags, 17, kQorStatusFormat),
};

// Rows 9 and 10 have double names, which is why register_number keeps "v6" and "v7" as aliases.
const RegisterDescriptor kQorPcsRegisters[QorTableRows] = {
    general("a1", 0),
    general("a2", 1),
    general("a3", 2),
    general("a4", 3),
    general("v1", 4),
    general("v2", 5),
    general("v3", 6),
    general("v4", 7),
    general("v5", 8),
    general("v6/sb", 9),
    general("v7/sl", 10),
    general("fp", 11),
    general("ip", 12),
    general("sp", 13),
    general("lr", 14),
    row("pc", PcFlags, 15, kQorWordFormat),
    row("cpsr", StatusFlags, 16, kQorStatusFormat),
    row("spsr", StatusFlags, 17, kQorStatusFormat),
};

// r13 must stay at row 5: registers_of_mode starts there for modes other than FIQ, taking two rows
// without SPSR or three with it.
const RegisterDescriptor kQorBankedRegisters[QorBankedRows] = {
    general("r8", 8),   general("r9", 9),   general("r10", 10), general("r11", 11),
    general("r12", 12), general("r13", 13), general("r14", 14), row("spsr", StatusFlags, 17, kQorStatusFormat),
};
