// The fields of a QIF image that the image reader consults.
#ifndef TOLVA_QIF_LAYOUT_H
#define TOLVA_QIF_LAYOUT_H

#include <stdint.h>

namespace qif {

// Header (128 bytes, 32 words).
//   offset  meaning
//   0x00    first word (kept in the header copy)
//   0x08    identification: a branch-with-link (top byte 0xEB), 0x0FB00000 or 0xE1A00000
//   0x0C    entry word: a branch-with-link (top byte 0xEB) when the header is part of the
//           image; otherwise the entry's offset from the image base, the data at file offset 128
//   0x14    read-only size
//   0x18    read-write size
//   0x1C    debug size (0: no debug area)
//   0x20    zero-initialised size
//   0x24    debug type: bits 4-31 the size of the low-level symbol table at the end of
//           the debug area (0: none)
//   0x28    image base: load and read-only base address
//   0x30    address mode: low byte 32 for 32-bit addresses, else 26-bit; bit 8 a separate
//           data base follows
//   0x34    data base: the read-write base when bit 8 of the address mode is set
//   0x38    file offset of the first extra area record, 0 when none
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kMarker = 0x08;
constexpr uint32_t kEntryWord = 0x0C;
constexpr uint32_t kReadOnlySize = 0x14;
constexpr uint32_t kReadWriteSize = 0x18;
constexpr uint32_t kDebugSize = 0x1C;
constexpr uint32_t kZeroInitSize = 0x20;
constexpr uint32_t kDebugType = 0x24;
constexpr uint32_t kImageBase = 0x28;
constexpr uint32_t kAddressMode = 0x30;
constexpr uint32_t kDataBase = 0x34;
constexpr uint32_t kFirstExtraArea = 0x38;

constexpr uint32_t kBranchWithLinkMask = 0xFF000000;
constexpr uint32_t kBranchWithLink = 0xEB000000;
constexpr uint32_t kMarkerAlternative = 0x0FB00000;
constexpr uint32_t kMarkerNop = 0xE1A00000;
constexpr uint32_t kAddressMode32 = 32;
constexpr uint32_t kSeparateDataBase = 0x100;
constexpr uint32_t kDebugSizeShift = 4;
// The branch entry word is executed at header offset 0x0C; its target counts
// from that address + 8.
constexpr uint32_t kBranchBase = 20;

// Extra area record (44 bytes, followed by the area's data).
//   offset  meaning
//   0       file offset of the next record, 0 ends the chain
//   4       load address
//   8       size
constexpr uint32_t kExtraRecordSize = 44;
constexpr uint32_t kExtraNext = 0;
constexpr uint32_t kExtraAddress = 4;
constexpr uint32_t kExtraSize = 8;

// Low-level symbol table area (the older tables' layout).
//   offset       size   meaning
//   28           4      area size in bytes
//   32           4      symbol count N
//   36           8 N    entries {flags word, value}; flags: bits 0-23 the name's offset in
//                       the string table, bits 25-26 the class (0 absolute, 1 code, 2 and
//                       3 data), bit 28 Lisk code
//   36 + 8 N            string table of terminated names
constexpr uint32_t kSymbolAreaSize = 28;
constexpr uint32_t kSymbolCount = 32;
constexpr uint32_t kSymbolEntries = 36;
constexpr uint32_t kSymbolEntrySize = 8;
constexpr uint32_t kSymbolNameMask = 0x00FFFFFF;
constexpr uint32_t kSymbolClassShift = 25;
constexpr uint32_t kSymbolClassMask = 3;
constexpr uint32_t kSymbolLisk = 0x10000000;

// Names of the debug sections the symbol table describes.
constexpr const char *kOffsetPattern = "*$$DbgOffset";
constexpr uint32_t kOffsetSuffixLength = 11;
constexpr const char *kLimitSuffix = "$$Limit";

}  // namespace qif

#endif
