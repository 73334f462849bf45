// Numbers of the 32-bit ELF executable format that the ELF writer uses.
#pragma once

#include <cstdint>

namespace testkit::image::elf {

// Named numbers that the ELF writer puts into headers and symbol entries: record sizes,
// identification bytes, types, permission flags and symbol bindings.
constexpr std::uint32_t kHeaderSize = 52;
constexpr std::uint32_t kProgramHeaderSize = 32;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kSymbolSize = 16;

constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kDataLittle = 1;
constexpr std::uint8_t kDataBig = 2;
constexpr std::uint8_t kVersionCurrent = 1;

constexpr std::uint16_t kTypeExecutable = 2;
constexpr std::uint16_t kMachineQor = 40;
constexpr std::uint32_t kFlagHasEntry = 0x2;

constexpr std::uint32_t kSegmentLoad = 1;
constexpr std::uint32_t kSegmentExecute = 0x1;
constexpr std::uint32_t kSegmentWrite = 0x2;
constexpr std::uint32_t kSegmentRead = 0x4;

constexpr std::uint32_t kSectionProgramData = 1;
constexpr std::uint32_t kSectionSymbolTable = 2;
constexpr std::uint32_t kSectionStringTable = 3;
constexpr std::uint32_t kSectionNoBits = 8;

// These bits differ from the segment flags: write is 0x1 here and 0x2 there, execute 0x4 here and
// 0x1 there, so the two sets cannot stand in for each other.
constexpr std::uint32_t kSectionWrite = 0x1;
constexpr std::uint32_t kSectionAlloc = 0x2;
constexpr std::uint32_t kSectionExecute = 0x4;

constexpr std::uint8_t kBindLocal = 0;
constexpr std::uint8_t kBindGlobal = 1;
// Stands for a symbol that belongs to no section.
constexpr std::uint16_t kSectionIndexAbsolute = 0xFFF1;

}  // namespace testkit::image::elf
