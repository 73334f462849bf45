// Data of the Qor instruction table: names, condition and suffix letters, forms
// and fixed bits of the base, media, coprocessor, accumulator, Kyn and Ostra instructions.
#include "qor_table.h"

namespace testkit::asm_ {

namespace {

// Builds the read-only table that gives each instruction name its suffix letters, condition rule,
// operand form and fixed bits. Irregular instructions are written out as rows; regular families
// are kept as short lists of name parts and numbers, from which build_rows glues the names and
// shifts the numbers into place. Suffix values are bits to be merged with a row's own, so a row
// and its suffix set have to be read together. The two accessors at the end create their lists on
// the first call and return the same ones afterwards, so no set-up call is needed.
template <size_t N>
constexpr SuffixSet suffix_set(const Suffix (&items)[N]) {
  // N is deduced from the array, so the count follows when an entry is added or removed. The set
  // refers to the array instead of owning the entries, which is why the arrays passed in are
  // namespace-scope constants that outlive every row.
  return SuffixSet{items, N};
}

// These bits are shared by the LDM/STM letter sets and the Kyn block transfers. The letter sets
// use just kP and kU; kW appears only in the Kyn modes, where the letters themselves imply
// write-back.
constexpr uint32_t kP = 1u << 24;  // pre-indexed / before
constexpr uint32_t kU = 1u << 23;  // up / increment
constexpr uint32_t kW = 1u << 21;  // write-back

// A single empty entry with no bits: the mnemonic takes no suffix.
constexpr Suffix kNoneItems[] = {{"", 0}};
// An empty entry beside a lettered one makes the letter optional. S sets bit 20, so ADD has
// 0x00800000 and ADDS has 0x00900000.
constexpr Suffix kSItems[] = {{"", 0}, {"S", 1u << 20}};
// For the compare opcodes. P fills bits 15-12 with ones, the destination field that these
// instructions do not otherwise use.
constexpr Suffix kPItems[] = {{"", 0}, {"P", 0xF000}};
constexpr Suffix kBItems[] = {{"", 0}, {"B", 1u << 22}};
// Same bit as the B suffix but another letter, so the two sets cannot be merged: LDC and STC take
// L, SWP takes B.
constexpr Suffix kLItems[] = {{"", 0}, {"L", 1u << 22}};
// The sets with one lettered entry and no empty one make the letter mandatory. Their value is 0
// because the row already holds the full encoding: LDR has 0x04100000 and LDR with B has
// 0x04500000, bit 22 included. Separate rows are needed since the letter can also change the form
// or the flags, as H and T do.
constexpr Suffix kOnlyB[] = {{"B", 0}};
constexpr Suffix kOnlyT[] = {{"T", 0}};
constexpr Suffix kOnlyBT[] = {{"BT", 0}};
constexpr Suffix kOnlyH[] = {{"H", 0}};
constexpr Suffix kOnlySB[] = {{"SB", 0}};
constexpr Suffix kOnlySH[] = {{"SH", 0}};
constexpr Suffix kOnlyD[] = {{"D", 0}};
// Block-transfer letters by (P, U); the stack letters mean the same bits as the
// plain ones for loads (FA FD EA ED) and for stores (ED EA FD FA).
constexpr Suffix kLoadLetters[] = {{"DA", 0}, {"IA", kU}, {"DB", kP}, {"IB", kP | kU},
                                   {"FA", 0}, {"FD", kU}, {"EA", kP}, {"ED", kP | kU}};
// The plain letters match the load table, but the stack letters are swapped, so loads and stores
// must not share one set. FD gives kP here and kU for loads: STMFD becomes 0x09000000 and LDMFD
// becomes 0x08900000, which makes the pair a matching push and pop.
constexpr Suffix kStoreLetters[] = {{"DA", 0}, {"IA", kU}, {"DB", kP}, {"IB", kP | kU},
                                    {"ED", 0}, {"EA", kU}, {"FD", kP}, {"FA", kP | kU}};
// Ostra precision (bit 19 : bit 7) and rounding (bits 6-5) letters.
constexpr uint32_t kPrecD = 1u << 7, kPrecE = 1u << 19, kPrecP = kPrecE | kPrecD;
// A two-bit number in bits 6-5, with 0 for no letter. kRndP (bit 5), kPrecP (bits 19 and 7) and kP
// (bit 24) are three different things despite the shared letter.
constexpr uint32_t kRndP = 1u << 5, kRndM = 2u << 5, kRndZ = 3u << 5;
// Every precision is listed with every rounding, so one entry covers the whole suffix and the
// position of a letter settles its meaning: SP is precision S with rounding P (0x20), while P
// alone is precision P (0x80080) and PP is both (0x800A0). There is no empty entry, so a precision
// letter is required.
constexpr Suffix kOstraPrecRound[] = {
    {"S", 0},      {"SP", kRndP},          {"SM", kRndM},          {"SZ", kRndZ},
    {"D", kPrecD}, {"DP", kPrecD | kRndP}, {"DM", kPrecD | kRndM}, {"DZ", kPrecD | kRndZ},
    {"E", kPrecE}, {"EP", kPrecE | kRndP}, {"EM", kPrecE | kRndM}, {"EZ", kPrecE | kRndZ},
    {"P", kPrecP}, {"PP", kPrecP | kRndP}, {"PM", kPrecP | kRndM}, {"PZ", kPrecP | kRndZ}};
// For FIX, which has no precision letter. A lone P therefore means rounding here, unlike in the
// combined list above.
constexpr Suffix kOstraRound[] = {{"", 0}, {"P", kRndP}, {"M", kRndM}, {"Z", kRndZ}};
// Ostra transfer precision: bit 22 : bit 15.
constexpr Suffix kOstraTransferPrecision[] = {{"S", 0},
                                              {"D", 1u << 15},
                                              {"E", 1u << 22},
                                              {"P", (1u << 22) | (1u << 15)}};

// Rows store the address of one of these sets, so they need to be named objects with static
// lifetime, not temporaries made inside a row.
constexpr SuffixSet kNone = suffix_set(kNoneItems);
constexpr SuffixSet kS = suffix_set(kSItems);
constexpr SuffixSet kPSet = suffix_set(kPItems);
constexpr SuffixSet kBSet = suffix_set(kBItems);
constexpr SuffixSet kLSet = suffix_set(kLItems);
constexpr SuffixSet kBOnly = suffix_set(kOnlyB);
constexpr SuffixSet kTOnly = suffix_set(kOnlyT);
constexpr SuffixSet kBTOnly = suffix_set(kOnlyBT);
constexpr SuffixSet kHOnly = suffix_set(kOnlyH);
constexpr SuffixSet kSBOnly = suffix_set(kOnlySB);
constexpr SuffixSet kSHOnly = suffix_set(kOnlySH);
constexpr SuffixSet kDOnly = suffix_set(kOnlyD);
// Also used by RFE, as the store set below is by SRS, so those accept the same letters and bits as
// LDM and STM.
constexpr SuffixSet kLoadSet = suffix_set(kLoadLetters);
constexpr SuffixSet kStoreSet = suffix_set(kStoreLetters);
constexpr SuffixSet kPrecRoundSet = suffix_set(kOstraPrecRound);
constexpr SuffixSet kRoundSet = suffix_set(kOstraRound);
constexpr SuffixSet kTransferPrecisionSet = suffix_set(kOstraTransferPrecision);

using Fields = std::array<int8_t, 4>;
// For forms that place their operands themselves. -1 marks an unused slot, since 0 is a real
// position (bits 3-0); the element type has to stay signed for this.
constexpr Fields kNoFields = {-1, -1, -1, -1};

// Data-processing names by opcode (bits 24-21).
const char *const kDataProcessingNames[16] = {"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC",
                                              "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"};

// A row in literal form, in the same member order that build_rows passes on. A name may occur in
// several rows, as LDR and STR do, with different suffix sets, so a name alone does not identify a
// row.
struct WrittenRow {
  const char *name;
  const SuffixSet *suffixes;
  // Decides what the top four bits of `bits` must hold. Rows with CondRule::any or
  // CondRule::coprocessor leave them zero for the condition field. Rows with CondRule::none carry
  // them already, as in NOP (0xE1A00000) and PLD (0xF550F000); DCI is the exception with 0, its
  // word being raw.
  CondRule cond;
  QorForm form;
  // Everything that is constant for the row. ADR and DCI have 0 here, so their whole word has to
  // come from the form's own encoder.
  uint32_t bits;
  // Lowest bit of each register field, in the order the operands are written, which is often not
  // the order of the bits. For MUL, {16, 0, 8, -1} puts the first register in bits 19-16, the
  // second in bits 3-0 and the third in bits 11-8: MUL r1, r2, r3 with condition 14 is 0xE0010392.
  Fields fields;
  uint32_t flags;
};

// Instructions written out one per row.
const WrittenRow kWrittenRows[] = {
    {"ADR", &kS, CondRule::any, QorForm::adr, 0, kNoFields, 0},
    {"NOP", &kNone, CondRule::none, QorForm::fixed, 0xE1A00000, kNoFields, 0},
    // Multiplies.
    {"MUL", &kS, CondRule::any, QorForm::registers, 0x00000090, {16, 0, 8, -1}, 0},
    {"MLA", &kS, CondRule::any, QorForm::registers, 0x00200090, {16, 0, 8, 12}, 0},
    {"UMULL", &kS, CondRule::any, QorForm::registers, 0x00800090, {12, 16, 0, 8}, 0},
    {"UMLAL", &kS, CondRule::any, QorForm::registers, 0x00A00090, {12, 16, 0, 8}, 0},
    {"SMULL", &kS, CondRule::any, QorForm::registers, 0x00C00090, {12, 16, 0, 8}, 0},
    {"SMLAL", &kS, CondRule::any, QorForm::registers, 0x00E00090, {12, 16, 0, 8}, 0},
    {"UMAAL", &kNone, CondRule::any, QorForm::registers, 0x00400090, {12, 16, 0, 8}, 0},
    // Miscellaneous space.
    {"QADD", &kNone, CondRule::any, QorForm::registers, 0x01000050, {12, 0, 16, -1}, 0},
    {"QSUB", &kNone, CondRule::any, QorForm::registers, 0x01200050, {12, 0, 16, -1}, 0},
    {"QDADD", &kNone, CondRule::any, QorForm::registers, 0x01400050, {12, 0, 16, -1}, 0},
    {"QDSUB", &kNone, CondRule::any, QorForm::registers, 0x01600050, {12, 0, 16, -1}, 0},
    {"CLZ", &kNone, CondRule::any, QorForm::registers, 0x016F0F10, {12, 0, -1, -1}, 0},
    {"BX", &kNone, CondRule::any, QorForm::registers, 0x012FFF10, {0, -1, -1, -1}, 0},
    {"BXB", &kNone, CondRule::any, QorForm::registers, 0x012FFF20, {0, -1, -1, -1}, 0},
    {"BLX", &kNone, CondRule::any, QorForm::branch_exchange, 0x012FFF30, kNoFields, 0},
    {"BKPT", &kNone, CondRule::none, QorForm::breakpoint, 0xE1200070, kNoFields, 0},
    {"MRS", &kNone, CondRule::any, QorForm::status_read, 0x010F0000, kNoFields, 0},
    {"MSR", &kNone, CondRule::any, QorForm::status_write, 0x0120F000, kNoFields, 0},
    {"LDREX", &kNone, CondRule::any, QorForm::exclusive, 0x01900F9F, {12, -1, -1, -1}, 0},
    {"STREX", &kNone, CondRule::any, QorForm::exclusive, 0x01800F90, {12, 0, -1, -1}, 0},
    {"SWP", &kBSet, CondRule::any, QorForm::exclusive, 0x01000090, {12, 0, -1, -1}, 0},
    // Loads and stores.
    {"LDR", &kNone, CondRule::any, QorForm::single_transfer, 0x04100000, kNoFields, 0},
    {"LDR", &kBOnly, CondRule::any, QorForm::single_transfer, 0x04500000, kNoFields, 0},
    {"LDR", &kTOnly, CondRule::any, QorForm::single_transfer, 0x04100000, kNoFields, QorFlag_UserAccess},
    {"LDR", &kBTOnly, CondRule::any, QorForm::single_transfer, 0x04500000, kNoFields, QorFlag_UserAccess},
    {"STR", &kNone, CondRule::any, QorForm::single_transfer, 0x04000000, kNoFields, 0},
    {"STR", &kBOnly, CondRule::any, QorForm::single_transfer, 0x04400000, kNoFields, 0},
    {"STR", &kTOnly, CondRule::any, QorForm::single_transfer, 0x04000000, kNoFields, QorFlag_UserAccess},
    {"STR", &kBTOnly, CondRule::any, QorForm::single_transfer, 0x04400000, kNoFields, QorFlag_UserAccess},
    {"LDR", &kHOnly, CondRule::any, QorForm::extra_transfer, 0x001000B0, kNoFields, 0},
    {"LDR", &kSBOnly, CondRule::any, QorForm::extra_transfer, 0x001000D0, kNoFields, 0},
    {"LDR", &kSHOnly, CondRule::any, QorForm::extra_transfer, 0x001000F0, kNoFields, 0},
    {"LDR", &kDOnly, CondRule::any, QorForm::extra_transfer, 0x000000D0, kNoFields, QorFlag_Doubleword},
    {"STR", &kHOnly, CondRule::any, QorForm::extra_transfer, 0x000000B0, kNoFields, 0},
    {"STR", &kDOnly, CondRule::any, QorForm::extra_transfer, 0x000000F0, kNoFields, QorFlag_Doubleword},
    {"PLD", &kNone, CondRule::none, QorForm::preload, 0xF550F000, kNoFields, 0},
    {"LDM", &kLoadSet, CondRule::any, QorForm::block_transfer, 0x08100000, kNoFields, 0},
    {"STM", &kStoreSet, CondRule::any, QorForm::block_transfer, 0x08000000, kNoFields, 0},
    // Branches and software interrupt.
    {"B", &kNone, CondRule::any, QorForm::branch, 0x0A000000, kNoFields, 0},
    {"BL", &kNone, CondRule::any, QorForm::branch, 0x0B000000, kNoFields, 0},
    {"SWI", &kNone, CondRule::any, QorForm::software_interrupt, 0x0F000000, kNoFields, 0},
    // Generic coprocessor forms.
    {"CDP", &kNone, CondRule::coprocessor, QorForm::cp_data, 0x0E000000, kNoFields, 0},
    {"MCR", &kNone, CondRule::coprocessor, QorForm::cp_transfer, 0x0E000010, kNoFields, 0},
    {"MRC", &kNone, CondRule::coprocessor, QorForm::cp_transfer, 0x0E100010, kNoFields, 0},
    {"MCRR", &kNone, CondRule::coprocessor, QorForm::cp_transfer_pair, 0x0C400000, kNoFields, 0},
    {"MRRC", &kNone, CondRule::coprocessor, QorForm::cp_transfer_pair, 0x0C500000, kNoFields, 0},
    {"LDC", &kLSet, CondRule::coprocessor, QorForm::cp_load_store, 0x0C100000, kNoFields, 0},
    {"STC", &kLSet, CondRule::coprocessor, QorForm::cp_load_store, 0x0C000000, kNoFields, 0},
    // Unconditional space.
    {"SRS", &kStoreSet, CondRule::none, QorForm::store_return, 0xF84D0500, kNoFields, 0},
    {"RFE", &kLoadSet, CondRule::none, QorForm::return_from, 0xF8100A00, kNoFields, 0},
    {"SETEND", &kNone, CondRule::none, QorForm::set_endian, 0xF1010000, kNoFields, 0},
    {"CPS", &kNone, CondRule::none, QorForm::change_state, 0xF1020000, kNoFields, 0},
    {"CPSIE", &kNone, CondRule::none, QorForm::change_state, 0xF1080000, kNoFields, 0},
    {"CPSID", &kNone, CondRule::none, QorForm::change_state, 0xF10C0000, kNoFields, 0},
    // Media multiplies (Rd = 15 forms have it in their bits).
    {"SMLAD", &kNone, CondRule::any, QorForm::registers, 0x07000010, {16, 0, 8, 12}, 0},
    {"SMUAD", &kNone, CondRule::any, QorForm::registers, 0x0700F010, {16, 0, 8, -1}, 0},
    {"SMLADX", &kNone, CondRule::any, QorForm::registers, 0x07000030, {16, 0, 8, 12}, 0},
    {"SMUADX", &kNone, CondRule::any, QorForm::registers, 0x0700F030, {16, 0, 8, -1}, 0},
    {"SMLSD", &kNone, CondRule::any, QorForm::registers, 0x07000050, {16, 0, 8, 12}, 0},
    {"SMUSD", &kNone, CondRule::any, QorForm::registers, 0x0700F050, {16, 0, 8, -1}, 0},
    {"SMLSDX", &kNone, CondRule::any, QorForm::registers, 0x07000070, {16, 0, 8, 12}, 0},
    {"SMUSDX", &kNone, CondRule::any, QorForm::registers, 0x0700F070, {16, 0, 8, -1}, 0},
    {"SMLALD", &kNone, CondRule::any, QorForm::registers, 0x07400010, {12, 16, 0, 8}, 0},
    {"SMLALDX", &kNone, CondRule::any, QorForm::registers, 0x07400030, {12, 16, 0, 8}, 0},
    {"SMLSLD", &kNone, CondRule::any, QorForm::registers, 0x07400050, {12, 16, 0, 8}, 0},
    {"SMLSLDX", &kNone, CondRule::any, QorForm::registers, 0x07400070, {12, 16, 0, 8}, 0},
    {"SMMLA", &kNone, CondRule::any, QorForm::registers, 0x07500010, {16, 0, 8, 12}, 0},
    {"SMMUL", &kNone, CondRule::any, QorForm::registers, 0x0750F010, {16, 0, 8, -1}, 0},
    {"SMMLAR", &kNone, CondRule::any, QorForm::registers, 0x07500030, {16, 0, 8, 12}, 0},
    {"SMMULR", &kNone, CondRule::any, QorForm::registers, 0x0750F030, {16, 0, 8, -1}, 0},
    {"SMMLS", &kNone, CondRule::any, QorForm::registers, 0x075000D0, {16, 0, 8, 12}, 0},
    {"SMMLSR", &kNone, CondRule::any, QorForm::registers, 0x075000F0, {16, 0, 8, 12}, 0},
    // Other media instructions.
    {"PKHBT", &kNone, CondRule::any, QorForm::pack, 0x06800010, kNoFields, 0},
    {"PKHTB", &kNone, CondRule::any, QorForm::pack, 0x06800050, kNoFields, QorFlag_MustShift},
    {"SSAT", &kNone, CondRule::any, QorForm::saturate, 0x06A00010, kNoFields, QorFlag_Signed},
    {"USAT", &kNone, CondRule::any, QorForm::saturate, 0x06E00010, kNoFields, 0},
    {"SSAT16", &kNone, CondRule::any, QorForm::saturate16, 0x06A00F30, kNoFields, QorFlag_Signed},
    {"USAT16", &kNone, CondRule::any, QorForm::saturate16, 0x06E00F30, kNoFields, 0},
    {"SEL", &kNone, CondRule::any, QorForm::registers, 0x06800FB0, {12, 16, 0, -1}, 0},
    {"USAD8", &kNone, CondRule::any, QorForm::registers, 0x0780F010, {16, 0, 8, -1}, 0},
    {"USADA8", &kNone, CondRule::any, QorForm::registers, 0x07800010, {16, 0, 8, 12}, 0},
    {"REV", &kNone, CondRule::any, QorForm::registers, 0x06BF0F30, {12, 0, -1, -1}, 0},
    {"REV16", &kNone, CondRule::any, QorForm::registers, 0x06BF0FB0, {12, 0, -1, -1}, 0},
    {"REVSH", &kNone, CondRule::any, QorForm::registers, 0x06FF0FB0, {12, 0, -1, -1}, 0},
    {"DCI", &kNone, CondRule::none, QorForm::raw_word, 0, kNoFields, 0},
    // DSP accumulator (coprocessor 0).
    {"MAR", &kNone, CondRule::coprocessor, QorForm::acc_to, 0x0C400000, kNoFields, 0},
    {"MRA", &kNone, CondRule::coprocessor, QorForm::acc_from, 0x0C500000, kNoFields, 0},
    {"MIA", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E200010, kNoFields, 0},
    {"MIAPH", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E280010, kNoFields, 0},
    {"MIABB", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E2C0010, kNoFields, 0},
    {"MIABT", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E2D0010, kNoFields, 0},
    {"MIATB", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E2E0010, kNoFields, 0},
    {"MIATT", &kNone, CondRule::coprocessor, QorForm::acc_multiply, 0x0E2F0010, kNoFields, 0},
    // Kyn register transfers, loads and stores (precision letters are part of the names).
    {"FMSR", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E000A10, kNoFields, 0},
    {"FMRS", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E100A10, kNoFields, 0},
    {"FMDLR", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E000B10, kNoFields, QorFlag_DoublePrecision},
    {"FMRDL", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E100B10, kNoFields, QorFlag_DoublePrecision},
    {"FMDHR", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E200B10, kNoFields, QorFlag_DoublePrecision},
    {"FMRDH", &kNone, CondRule::coprocessor, QorForm::kyn_transfer, 0x0E300B10, kNoFields, QorFlag_DoublePrecision},
    {"FMXR", &kNone, CondRule::coprocessor, QorForm::kyn_system, 0x0EE00A10, kNoFields, 0},
    {"FMRX", &kNone, CondRule::coprocessor, QorForm::kyn_system, 0x0EF00A10, kNoFields, 0},
    {"FMSTAT", &kNone, CondRule::coprocessor, QorForm::fixed, 0x0EF1FA10, kNoFields, 0},
    {"FMSRR", &kNone, CondRule::coprocessor, QorForm::kyn_pair, 0x0C400A10, kNoFields, 0},
    {"FMRRS", &kNone, CondRule::coprocessor, QorForm::kyn_pair, 0x0C500A10, kNoFields, 0},
    {"FMDRR", &kNone, CondRule::coprocessor, QorForm::kyn_pair, 0x0C400B10, kNoFields, QorFlag_DoublePrecision},
    {"FMRRD", &kNone, CondRule::coprocessor, QorForm::kyn_pair, 0x0C500B10, kNoFields, QorFlag_DoublePrecision},
    {"FLDS", &kNone, CondRule::coprocessor, QorForm::kyn_load_store, 0x0D100A00, kNoFields, 0},
    {"FLDD", &kNone, CondRule::coprocessor, QorForm::kyn_load_store, 0x0D100B00, kNoFields, QorFlag_DoublePrecision},
    {"FSTS", &kNone, CondRule::coprocessor, QorForm::kyn_load_store, 0x0D000A00, kNoFields, 0},
    {"FSTD", &kNone, CondRule::coprocessor, QorForm::kyn_load_store, 0x0D000B00, kNoFields, QorFlag_DoublePrecision},
    {"FCVTDS", &kNone, CondRule::coprocessor, QorForm::kyn_extension, 0x0EB70AC0, kNoFields, QorFlag_FdOther},
    {"FCVTSD", &kNone, CondRule::coprocessor, QorForm::kyn_extension, 0x0EB70BC0, kNoFields,
     QorFlag_DoublePrecision | QorFlag_FdOther},
    // Ostra transfers.
    {"CMF", &kNone, CondRule::coprocessor, QorForm::ostra_compare, 0x0E90F110, kNoFields, 0},
    {"CNF", &kNone, CondRule::coprocessor, QorForm::ostra_compare, 0x0EB0F110, kNoFields, 0},
    {"CMFE", &kNone, CondRule::coprocessor, QorForm::ostra_compare, 0x0ED0F110, kNoFields, 0},
    {"CNFE", &kNone, CondRule::coprocessor, QorForm::ostra_compare, 0x0EF0F110, kNoFields, 0},
    {"FLT", &kPrecRoundSet, CondRule::coprocessor, QorForm::ostra_float, 0x0E000110, kNoFields, 0},
    {"FIX", &kRoundSet, CondRule::coprocessor, QorForm::ostra_fix, 0x0E100110, kNoFields, 0},
    {"WFS", &kNone, CondRule::coprocessor, QorForm::ostra_status, 0x0E200110, kNoFields, 0},
    {"RFS", &kNone, CondRule::coprocessor, QorForm::ostra_status, 0x0E300110, kNoFields, 0},
    {"WFC", &kNone, CondRule::coprocessor, QorForm::ostra_status, 0x0E400110, kNoFields, 0},
    {"RFC", &kNone, CondRule::coprocessor, QorForm::ostra_status, 0x0E500110, kNoFields, 0},
    {"LDF", &kTransferPrecisionSet, CondRule::coprocessor, QorForm::ostra_load_store, 0x0C100100, kNoFields, 0},
    {"STF", &kTransferPrecisionSet, CondRule::coprocessor, QorForm::ostra_load_store, 0x0C000100, kNoFields, 0},
    {"LFM", &kNone, CondRule::coprocessor, QorForm::ostra_multiple, 0x0C100200, kNoFields, 0},
    {"SFM", &kNone, CondRule::coprocessor, QorForm::ostra_multiple, 0x0C000200, kNoFields, 0},
};

// Signed halfword multiplies: the x and y letters (B bottom, T top) are part of the name.
struct HalfwordMultiply {
  // Name without its final letters. SMLAL also exists as a written row for the long multiply; the
  // entries made from here do not clash with it, because they always gain two letters.
  const char *name;
  uint32_t bits;
  // False for the W names, which get a y letter only. Bit 5 is then not an x choice but part of
  // the fixed bits: it is clear in SMLAW (0x01200080) and set in SMULW (0x012000A0).
  bool has_x;
  Fields fields;
};
const HalfwordMultiply kHalfwordMultiplies[] = {
    {"SMLA", 0x01000080, true, {16, 0, 8, 12}},   {"SMLAW", 0x01200080, false, {16, 0, 8, 12}},
    {"SMULW", 0x012000A0, false, {16, 0, 8, -1}}, {"SMLAL", 0x01400080, true, {12, 16, 0, 8}},
    {"SMUL", 0x01600080, true, {16, 0, 8, -1}},
};

// Parallel add and subtract: prefix (bits 22-20) and operation (bits 7-5).
struct Named {
  const char *name;
  uint32_t value;
};
// The numbers are field values, not list positions: 0 and 4 are left out, so an entry cannot be
// replaced by its index.
const Named kParallelPrefixes[] = {{"S", 1}, {"Q", 2}, {"SH", 3}, {"U", 5}, {"UQ", 6}, {"UH", 7}};
// Here 5 and 6 are left out, which is why SUB8 is 7 and not the next number after ADD8.
const Named kParallelOperations[] = {{"ADD16", 0}, {"ADDSUBX", 1}, {"SUBADDX", 2},
                                     {"SUB16", 3}, {"ADD8", 4},    {"SUB8", 7}};
// Extend and add (bits 22-20), with the unpacking names used when Rn is pc.
struct ExtendName {
  const char *add_name;
  const char *unpack_name;
  // Shared by both names, so each add form and its unpack form differ only in bits 19-16.
  uint32_t select;
};
// Some of these names begin with a complete name from the parallel family: SADD16 is an
// instruction of its own and also the start of SADD16TO32. A match on the leading letters is
// therefore not enough to pick a row.
const ExtendName kExtendNames[] = {
    {"SADD8TO16", "SUNPK8TO16", 0}, {"SADD8TO32", "SUNPK8TO32", 2}, {"SADD16TO32", "SUNPK16TO32", 3},
    {"UADD8TO16", "UUNPK8TO16", 4}, {"UADD8TO32", "UUNPK8TO32", 6}, {"UADD16TO32", "UUNPK16TO32", 7},
};

// Kyn data operations by number (bit 23, bits 21-20, bit 6).
const Named kKynDataOperations[] = {{"FMAC", 0},  {"FNMAC", 1}, {"FMSC", 2}, {"FNMSC", 3}, {"FMUL", 4},
                                    {"FNMUL", 5}, {"FADD", 6},  {"FSUB", 7}, {"FDIV", 8},  {"FRMD", 9}};
// Kyn extension operations by number (Fn field); FCVT is written out in kRows.
struct KynExtension {
  const char *name;
  // Five-bit number, split when the word is built: the upper four bits go to bits 19-16 and the
  // lowest to bit 7.
  uint32_t number;
  uint32_t flags;
};
// Each entry yields an S and a D row, both with the flags given here. The conversions keep one
// operand single even in the D row, so FSITOD carries QorFlag_FmSingle together with
// QorFlag_DoublePrecision. FCVT does not fit this pattern, as its two rows end in DS and SD; its
// bits still follow the scheme, with number 15.
const KynExtension kKynExtensions[] = {
    {"FMOV", 0, 0},
    {"FABS", 1, 0},
    {"FNEG", 2, 0},
    {"FSQRT", 3, 0},
    {"FCMP", 8, 0},
    {"FCMPE", 9, 0},
    {"FCMPZ", 10, QorFlag_NoFm},
    {"FCMPEZ", 11, QorFlag_NoFm},
    {"FUITO", 16, QorFlag_FmSingle},
    {"FSITO", 17, QorFlag_FmSingle},
    {"FTOUI", 24, QorFlag_FdSingle},
    {"FTOUIZ", 25, QorFlag_FdSingle},
    {"FTOSI", 26, QorFlag_FdSingle},
    {"FTOSIZ", 27, QorFlag_FdSingle},
};
// Kyn block transfers: letters and their P U W bits.
struct KynMultipleMode {
  const char *letters;
  uint32_t bits;
  uint32_t flags;
};
// Without letters the transfer goes upward and leaves write-back off. IA and DB set kW in the bits
// and QorFlag_Writeback in the flags; both must agree, so change them together.
const KynMultipleMode kKynMultipleModes[] = {{"", kU, 0},
                                             {"IA", kU | kW, QorFlag_Writeback},
                                             {"DB", kP | kW, QorFlag_Writeback}};

// Ostra data operations by bits 23-20: dyadic (bit 15 clear) and monadic (bit 15 set).
const char *const kOstraDyadic[16] = {"ADF", "MUF", "SUF", "RSF", "DVF", "RDF", "POW", "RPW",
                                      "RMF", "FML", "FDV", "FRD", "POL", "XX1", "XX2", "XX3"};
// The index is the opcode in both Ostra lists, so the order is part of the encoding and no entry
// may be dropped or moved. The same index means different operations in the two: 4 is DVF above
// and SQT here.
const char *const kOstraMonadic[16] = {"MVF", "MNF", "ABS", "RND", "SQT", "LOG", "LGN", "EXP",
                                       "SIN", "COS", "TAN", "ASN", "ACS", "ATN", "URD", "NRM"};

// Collects the rows in one pass. The vector may move its elements while it grows, so no reference
// to a row may be kept until it is complete.
std::vector<QorRow> build_rows() {
  std::vector<QorRow> rows;
  // Takes the name as a std::string because most families glue theirs from parts, while the
  // written rows pass literals.
  auto add = [&rows](const std::string &name, const SuffixSet *suffixes, CondRule cond, QorForm form, uint32_t bits,
                     Fields fields, uint32_t flags) {
    rows.push_back(QorRow{name, suffixes, cond, form, bits, fields, flags});
  };
  for (uint32_t op = 0; op < 16; ++op) {
    // Opcodes 8 to 11 are TST, TEQ, CMP and CMN.
    bool compare = op >= 8 && op <= 11;
    // MOV (13) and MVN (15) have a destination but no first source register, hence the different
    // flag.
    bool move = op == 13 || op == 15;
    // Compares have bit 20 fixed to one instead of offering the S suffix. With that bit clear, the
    // same opcodes belong to other instructions, such as MRS (0x010F0000) and BX (0x012FFF10).
    // CMP, opcode 10, becomes 0x01500000.
    if (compare)
      add(kDataProcessingNames[op], &kPSet, CondRule::any, QorForm::data_processing, op << 21 | 1u << 20, kNoFields,
          QorFlag_NoRd);
    else
      add(kDataProcessingNames[op], &kS, CondRule::any, QorForm::data_processing, op << 21, kNoFields,
          move ? static_cast<uint32_t>(QorFlag_NoRn) : 0u);
  }
  for (const WrittenRow &w : kWrittenRows) add(w.name, w.suffixes, w.cond, w.form, w.bits, w.fields, w.flags);
  // Indexed by the x and y bits: 0 selects the bottom half, 1 the top half.
  const char *const half[2] = {"B", "T"};
  for (const HalfwordMultiply &m : kHalfwordMultiplies) {
    for (uint32_t y = 0; y < 2; ++y) {
      // Leaves before the x loop, which would otherwise add a second letter and change bit 5.
      if (!m.has_x) {
        add(std::string(m.name) + half[y], &kNone, CondRule::any, QorForm::registers, m.bits | y << 6, m.fields, 0);
        continue;
      }
      // The name has x before y, while in the word x is bit 5 and y is bit 6. SMLATB (x = 1, y =
      // 0) is 0x010000A0 and SMLABT (x = 0, y = 1) is 0x010000C0.
      for (uint32_t x = 0; x < 2; ++x)
        add(std::string(m.name) + half[x] + half[y], &kNone, CondRule::any, QorForm::registers,
            m.bits | y << 6 | x << 5, m.fields, 0);
    }
  }
  // Every prefix goes with every operation. UQSUB8 combines 6 and 7: 0x06000F10 | 0x00600000 |
  // 0xE0 = 0x06600FF0.
  for (const Named &prefix : kParallelPrefixes)
    for (const Named &operation : kParallelOperations)
      add(std::string(prefix.name) + operation.name, &kNone, CondRule::any, QorForm::registers,
          0x06000F10 | prefix.value << 20 | operation.value << 5, {12, 16, 0, -1}, 0);
  for (const ExtendName &e : kExtendNames) {
    add(e.add_name, &kNone, CondRule::any, QorForm::extend, 0x06800070 | e.select << 20, kNoFields, 0);
    // The F in bits 19-16 puts 15 in the Rn field, which turns the add into a plain unpack.
    // SADD8TO32 is 0x06A00070 and SUNPK8TO32 is 0x06AF0070. The separate form lets the encoder
    // expect one register fewer.
    add(e.unpack_name, &kNone, CondRule::any, QorForm::unpack, 0x068F0070 | e.select << 20, kNoFields, 0);
  }
  for (const Named &op : kKynDataOperations) {
    // Spreads the four-bit number over three places: bit 3 to bit 23, bits 2-1 to bits 21-20, bit
    // 0 to bit 6. FSUB (7) gives 0x0E300A40 and FDIV (8) gives 0x0E800A00.
    uint32_t bits = 0x0E000A00 | (op.value >> 3) << 23 | ((op.value >> 1) & 3) << 20 | (op.value & 1) << 6;
    add(std::string(op.name) + "S", &kNone, CondRule::coprocessor, QorForm::kyn_data, bits, kNoFields, 0);
    // 0x100 raises the coprocessor number in bits 11-8 from 10 to 11, the double-precision one.
    // The flag says the same to the encoder, so the two go together here and in the loops below.
    add(std::string(op.name) + "D", &kNone, CondRule::coprocessor, QorForm::kyn_data, bits | 0x100, kNoFields,
        QorFlag_DoublePrecision);
  }
  for (const KynExtension &e : kKynExtensions) {
    // For FSITO, number 17: 17 >> 1 = 8 goes to bit 16 upward and the remaining 1 to bit 7, giving
    // 0x0EB80AC0, or 0x0EB80BC0 for the D row.
    uint32_t bits = 0x0EB00A40 | (e.number >> 1) << 16 | (e.number & 1) << 7;
    add(std::string(e.name) + "S", &kNone, CondRule::coprocessor, QorForm::kyn_extension, bits, kNoFields, e.flags);
    add(std::string(e.name) + "D", &kNone, CondRule::coprocessor, QorForm::kyn_extension, bits | 0x100, kNoFields,
        e.flags | QorFlag_DoublePrecision);
  }
  // The loop value doubles as the load bit (bit 20) and as the choice of name. FLDMIAD comes out
  // as 0x0CB00B00.
  for (uint32_t load = 0; load < 2; ++load) {
    for (const KynMultipleMode &mode : kKynMultipleModes) {
      std::string name = std::string(load ? "FLDM" : "FSTM") + mode.letters;
      uint32_t bits = 0x0C000A00 | load << 20 | mode.bits;
      add(name + "S", &kNone, CondRule::coprocessor, QorForm::kyn_multiple, bits, kNoFields, mode.flags);
      add(name + "D", &kNone, CondRule::coprocessor, QorForm::kyn_multiple, bits | 0x100, kNoFields,
          mode.flags | QorFlag_DoublePrecision);
      // X has exactly the same fixed bits as D; only QorFlag_ExtendedCount tells them apart, so
      // the difference has to be made when the register count is encoded.
      add(name + "X", &kNone, CondRule::coprocessor, QorForm::kyn_multiple, bits | 0x100, kNoFields,
          mode.flags | QorFlag_DoublePrecision | QorFlag_ExtendedCount);
    }
  }
  for (uint32_t op = 0; op < 16; ++op) {
    add(kOstraDyadic[op], &kPrecRoundSet, CondRule::coprocessor, QorForm::ostra_dyadic, 0x0E000100 | op << 20,
        kNoFields, 0);
    // 0x8000 is bit 15, which separates the monadic operations from the dyadic ones with the same
    // opcode: DVF is 0x0E400100 and SQT is 0x0E408100, before precision and rounding are added.
    add(kOstraMonadic[op], &kPrecRoundSet, CondRule::coprocessor, QorForm::ostra_monadic, 0x0E008100 | op << 20,
        kNoFields, 0);
  }
  return rows;
}

// The values go into the condition field. The empty name stands for 14, so an instruction written
// without a condition gets that value; 15 has no name, and the rows that need it there have it in
// their own bits.
const ConditionName kConditions[] = {{"EQ", 0},  {"NE", 1},  {"CS", 2},  {"CC", 3},  {"MI", 4},
                                     {"PL", 5},  {"VS", 6},  {"VC", 7},  {"HI", 8},  {"LS", 9},
                                     {"GE", 10}, {"LT", 11}, {"GT", 12}, {"LE", 13}, {"", 14}};

}  // namespace

// The list never changes once built, so references to its rows, such as the one in QorInstruction,
// stay valid. Initialisation of the local static is thread-safe, and concurrent first callers wait
// for the one build.
const std::vector<QorRow> &qor_rows() {
  static const std::vector<QorRow> rows = build_rows();
  return rows;
}

const std::vector<ConditionName> &condition_names() {
  // The bounds are taken from the array, so a new condition needs no change here.
  static const std::vector<ConditionName> names(std::begin(kConditions), std::end(kConditions));
  return names;
}

}  // namespace testkit::asm_
