// Numbers of the QIF image format: header word offsets, marker words and record sizes.
#pragma once

#include <cstdint>

namespace testkit::image::qif {

constexpr std::uint32_t kHeaderSize = 128;
constexpr std::uint32_t kExtraAreaRecordSize = 44;

// Byte offsets of the header words.
constexpr std::uint32_t kFirstWord = 0x00;
constexpr std::uint32_t kSecondWord = 0x04;
constexpr std::uint32_t kMarkerWord = 0x08;
constexpr std::uint32_t kEntryWord = 0x0C;
constexpr std::uint32_t kReadOnlySize = 0x14;
constexpr std::uint32_t kReadWriteSize = 0x18;
constexpr std::uint32_t kDebugSize = 0x1C;
constexpr std::uint32_t kZeroInitSize = 0x20;
constexpr std::uint32_t kDebugType = 0x24;
constexpr std::uint32_t kImageBase = 0x28;
constexpr std::uint32_t kAddressMode = 0x30;
constexpr std::uint32_t kDataBase = 0x34;
constexpr std::uint32_t kFirstExtraArea = 0x38;
constexpr std::uint32_t kZeroInitCode = 0x40;

constexpr std::uint32_t kNop = 0xE1A00000;     // MOV r0, r0
constexpr std::uint32_t kReturn = 0xE1A0F00E;  // MOV pc, lr
constexpr std::uint32_t kMarkerAlternative = 0x0FB00000;
constexpr std::uint32_t kBranchWithLink = 0xEB000000;  // BL, always; low 24 bits the word offset

constexpr std::uint32_t kAddressMode32 = 32;
constexpr std::uint32_t kAddressMode26 = 26;
constexpr std::uint32_t kSeparateDataBase = 0x100;

// Debug type word: low four bits say what the debug area holds, bits 4 to 31 the
// size in bytes of the low-level symbol table at its end.
constexpr std::uint32_t kDebugLowLevel = 1;
constexpr std::uint32_t kDebugSourceLevel = 2;
constexpr std::uint32_t kDebugSizeShift = 4;

// Low-level symbol table area.
constexpr std::uint32_t kSymbolAreaHeaderSize = 36;  // section item fields and the count
constexpr std::uint32_t kSymbolAreaSizeWord = 28;
constexpr std::uint32_t kSymbolClassShift = 25;
constexpr std::uint32_t kSymbolClassAbsolute = 0;
constexpr std::uint32_t kSymbolClassCode = 1;
constexpr std::uint32_t kSymbolClassData = 2;
constexpr std::uint32_t kSymbolLisk = 1u << 28;

constexpr const char *kDebugOffsetSuffix = "$$DbgOffset";
constexpr const char *kDebugLimitSuffix = "$$Limit";

}  // namespace testkit::image::qif
