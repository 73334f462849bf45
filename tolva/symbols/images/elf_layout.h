// The fields of a 32-bit ELF executable that the image reader consults.
// Entry sizes are fixed (program headers 32 bytes, section headers 40,
// symbols 16); the file header's own entry-size fields are not consulted.
#ifndef TOLVA_ELF_LAYOUT_H
#define TOLVA_ELF_LAYOUT_H

#include <stdint.h>

namespace elf {

// File header (52 bytes).
//   offset  size  meaning
//   0       4     magic 0x7F 'E' 'L' 'F'
//   4       1     class: 1 for 32-bit
//   5       1     data encoding: 2 big-endian; 1 and any other value little-endian
//   18      2     machine: 40
//   24      4     entry address
//   28      4     program header offset (nonzero)
//   32      4     section header offset (0: no symbols, no debug data)
//   36      4     flags: bit 1 (2) the image has an entry point; a nonzero top
//                 byte names the ABI version of other producers, whose images
//                 always have their entry at the entry address
//   44      2     program header count
//   48      2     section header count
//   50      2     index of the section name table
constexpr uint32_t kHeaderSize = 52;
constexpr uint32_t kClass = 4;
constexpr uint32_t kDataEncoding = 5;
constexpr uint32_t kMachine = 18;
constexpr uint32_t kEntry = 24;
constexpr uint32_t kProgramHeaderOffset = 28;
constexpr uint32_t kSectionHeaderOffset = 32;
constexpr uint32_t kFlags = 36;
constexpr uint32_t kProgramHeaderCount = 44;
constexpr uint32_t kSectionHeaderCount = 48;
constexpr uint32_t kSectionNameIndex = 50;

constexpr uint8_t kClass32 = 1;
constexpr uint8_t kBigEndian = 2;
constexpr uint32_t kMachineQor = 40;
constexpr uint32_t kFlagHasEntry = 2;
constexpr uint32_t kFlagAbiVersionShift = 24;

// Program header (32 bytes).
//   offset  size  meaning
//   0       4     type: 1 loadable
//   4       4     file offset
//   8       4     address
//   16      4     file size
//   20      4     memory size
//   24      4     flags: bit 1 (2) writable
constexpr uint32_t kProgramHeaderSize = 32;
constexpr uint32_t kSegmentType = 0;
constexpr uint32_t kSegmentOffset = 4;
constexpr uint32_t kSegmentAddress = 8;
constexpr uint32_t kSegmentFileSize = 16;
constexpr uint32_t kSegmentMemorySize = 20;
constexpr uint32_t kSegmentFlags = 24;
constexpr uint32_t kSegmentLoadable = 1;
constexpr uint32_t kSegmentWritable = 2;

// Section header (40 bytes).
//   offset  size  meaning
//   0       4     name offset in the section name table
//   4       4     type: 1 program data, 3 string table
//   8       4     flags: bit 0 writable, bit 1 allocated, bit 2 executable,
//                 bit 30 an older debug table
//   12      4     address
//   16      4     file offset
//   20      4     size
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kSectionName = 0;
constexpr uint32_t kSectionType = 4;
constexpr uint32_t kSectionFlags = 8;
constexpr uint32_t kSectionAddress = 12;
constexpr uint32_t kSectionOffset = 16;
constexpr uint32_t kSectionSize = 20;
constexpr uint32_t kTypeProgramData = 1;
constexpr uint32_t kTypeStringTable = 3;
constexpr uint32_t kSectionWritable = 0x1;
constexpr uint32_t kSectionAllocated = 0x2;
constexpr uint32_t kSectionExecutable = 0x4;
constexpr uint32_t kSectionOlderDebug = 0x40000000;

// Symbol (16 bytes).
//   offset  size  meaning
//   0       4     name offset in the string table
//   4       4     value
//   8       4     size (only tested for being nonzero)
//   12      1     info: low four bits the symbol type (0 none, 1 object, 2 function,
//                 13 Lisk code); an untyped symbol counts only as a mapping
//                 symbol, a function at an odd value is Lisk code at the even one
//   14      2     section index: 0 undefined, 0xFFF1 absolute, 0xFF00 and above reserved
constexpr uint32_t kSymbolSize = 16;
constexpr uint32_t kSymbolName = 0;
constexpr uint32_t kSymbolValue = 4;
constexpr uint32_t kSymbolLength = 8;
constexpr uint32_t kSymbolInfo = 12;
constexpr uint32_t kSymbolSection = 14;
constexpr uint32_t kSymbolNoType = 0;
constexpr uint32_t kSymbolObject = 1;
constexpr uint32_t kSymbolFunction = 2;
constexpr uint32_t kSymbolLiskCode = 13;
constexpr uint32_t kSectionAbsolute = 0xFFF1;
constexpr uint32_t kSectionReserved = 0xFF00;

}  // namespace elf

#endif
