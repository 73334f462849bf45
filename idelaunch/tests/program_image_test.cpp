// The built helper as a file: a windowed program that imports only system
// DLLs, so that it runs wherever it is copied without any runtime beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The parts of a program image these tests look at.
struct ProgramImage {
  bool valid = false;
  unsigned subsystem = 0;
  std::vector<std::string> imported_dlls;
};

uint32_t word_at(const std::string &bytes, size_t offset, size_t size) {
  if (offset + size > bytes.size()) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

// Reads the headers and the import directory of a PE program file.
ProgramImage read_program_image(const std::string &bytes) {
  ProgramImage image;
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return image;
  size_t pe = word_at(bytes, 0x3c, 4);
  if (bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return image;
  size_t file_header = pe + 4;
  unsigned section_count = word_at(bytes, file_header + 2, 2);
  size_t optional_size = word_at(bytes, file_header + 16, 2);
  size_t optional = file_header + 20;
  unsigned magic = word_at(bytes, optional, 2);
  size_t directories;
  if (magic == 0x10b)
    directories = optional + 96;  // 32-bit image
  else if (magic == 0x20b)
    directories = optional + 112;  // 64-bit image
  else
    return image;
  image.subsystem = word_at(bytes, optional + 68, 2);
  uint32_t import_rva = word_at(bytes, directories + 8, 4);  // data directory 1

  size_t sections = optional + optional_size;
  auto file_offset = [&](uint32_t rva, size_t &offset) {
    for (unsigned i = 0; i < section_count; ++i) {
      size_t header = sections + 40 * i;
      uint32_t virtual_size = word_at(bytes, header + 8, 4);
      uint32_t address = word_at(bytes, header + 12, 4);
      uint32_t raw_size = word_at(bytes, header + 16, 4);
      uint32_t raw_offset = word_at(bytes, header + 20, 4);
      uint32_t extent = virtual_size > raw_size ? virtual_size : raw_size;
      if (rva >= address && rva < address + extent) {
        offset = raw_offset + (rva - address);
        return offset < bytes.size();
      }
    }
    return false;
  };

  image.valid = true;
  size_t descriptor;
  if (import_rva == 0 || !file_offset(import_rva, descriptor)) return image;
  // Import descriptors of 20 bytes, the name's address at +12, ended by zeros.
  for (;; descriptor += 20) {
    if (descriptor + 20 > bytes.size()) {
      image.valid = false;
      break;
    }
    uint32_t name_rva = word_at(bytes, descriptor + 12, 4);
    if (name_rva == 0 && word_at(bytes, descriptor + 16, 4) == 0) break;
    size_t name;
    if (!file_offset(name_rva, name)) {
      image.valid = false;
      break;
    }
    image.imported_dlls.push_back(bytes.c_str() + name);
  }
  return image;
}

std::string lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

TEST(ProgramImage, HelperIsWindowedAndImportsOnlySystemDlls) {
  std::string bytes = idelaunch_test::read_file(idelaunch_test::program_directory() + "\\idelaunch.exe");
  ASSERT_FALSE(bytes.empty()) << "idelaunch.exe is built beside the tests";
  ProgramImage image = read_program_image(bytes);
  ASSERT_TRUE(image.valid);
  EXPECT_EQ(image.subsystem, 2u) << "a windowed-subsystem program";

  const std::set<std::string> system_dlls = {"kernel32.dll", "user32.dll", "msvcrt.dll", "advapi32.dll"};
  std::set<std::string> imported;
  for (const std::string &dll : image.imported_dlls) imported.insert(lower(dll));
  EXPECT_EQ(imported.count("kernel32.dll"), 1u) << "the import directory was read";
  EXPECT_EQ(imported.count("user32.dll"), 1u) << "the window test needs the window functions";
  for (const std::string &dll : imported) EXPECT_EQ(system_dlls.count(dll), 1u) << dll << " is not a system DLL";
}

TEST(ProgramImage, ReaderSeesRuntimeDllsOfAProgramThatHasThem) {
  // A hand-made image: the headers of a 32-bit console program with one
  // section holding an import directory that names two DLLs.
  std::string bytes(0x400, '\0');
  auto put = [&](size_t offset, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put(0x3c, 0x80, 4);
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  put(0x84, 0x14c, 2);            // machine
  put(0x86, 1, 2);                // one section
  put(0x94, 224, 2);              // optional header size
  put(0x98, 0x10b, 2);            // 32-bit optional header
  put(0x98 + 68, 3, 2);           // console subsystem
  put(0x98 + 96 + 8, 0x1000, 4);  // import directory at 0x1000
  size_t section = 0x98 + 224;
  put(section + 8, 0x200, 4);    // virtual size
  put(section + 12, 0x1000, 4);  // virtual address
  put(section + 16, 0x200, 4);   // raw size
  put(section + 20, 0x200, 4);   // raw offset
  put(0x200 + 12, 0x1100, 4);    // first descriptor's name
  put(0x200 + 16, 0x1180, 4);
  put(0x214 + 12, 0x1110, 4);  // second descriptor's name
  put(0x214 + 16, 0x1180, 4);
  bytes.replace(0x300, 12, std::string("KERNEL32.dll"));
  bytes.replace(0x310, 18, std::string("libstdc++-6.dll\0\0\0", 18));

  ProgramImage image = read_program_image(bytes);
  ASSERT_TRUE(image.valid);
  EXPECT_EQ(image.subsystem, 3u);
  EXPECT_EQ(image.imported_dlls, (std::vector<std::string>{"KERNEL32.dll", "libstdc++-6.dll"}));
}

}  // namespace
