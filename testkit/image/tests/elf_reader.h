// A small ELF reader for the tests: the file header, program headers, section
// headers with their names, and the symbol table, read by their standard offsets.
#pragma once

#include <string>
#include <vector>

#include "byte_reader.h"

namespace testkit::image::test {

// Turns the bytes of a 32-bit ELF image into structures for the tests. read_elf takes the byte
// order from the identification bytes, then reads the file header, the program and section headers
// it points to, the section names and at last the symbols. Each stage depends on the one before:
// .symtab is found by name, so names must be filled in first.
struct ElfSegment {
  std::uint32_t type, offset, address, physical, file_size, memory_size, flags, align;
};

struct ElfSectionHeader {
  std::string name;
  std::uint32_t name_offset, type, flags, address, offset, size, link, info, align, entry_size;
};

struct ElfSymbol {
  std::string name;
  std::uint32_t value, size, info, other, section;
};

struct ElfFile {
  ByteOrder order = ByteOrder::little;
  std::uint32_t type = 0, machine = 0, version = 0, entry = 0, phoff = 0, shoff = 0, flags = 0;
  std::uint32_t ehsize = 0, phentsize = 0, phnum = 0, shentsize = 0, shnum = 0, shstrndx = 0;
  std::vector<ElfSegment> segments;
  std::vector<ElfSectionHeader> sections;
  std::vector<ElfSymbol> symbols;

  // Returns the first section of that name, or null. The pointer refers into sections and does not
  // outlive this ElfFile.
  const ElfSectionHeader *section(const std::string &name) const {
    for (const ElfSectionHeader &s : sections)
      if (s.name == name) return &s;
    return nullptr;
  }
};

// Stops at a NUL or at the end of the bytes, so an offset past the end gives an empty string.
inline std::string string_at(const std::vector<std::uint8_t> &bytes, std::size_t at) {
  std::string text;
  while (at < bytes.size() && bytes[at] != 0) text.push_back(static_cast<char>(bytes[at++]));
  return text;
}

inline ElfFile read_elf(const std::vector<std::uint8_t> &bytes) {
  ElfFile f;
  // Byte 5 is the ELF data encoding, where 2 means big-endian; anything else is read as
  // little-endian. at() throws if the image is shorter than that.
  f.order = bytes.at(5) == 2 ? ByteOrder::big : ByteOrder::little;
  ByteReader r(bytes, f.order, 16);
  f.type = r.u16();
  f.machine = r.u16();
  f.version = r.u32();
  f.entry = r.u32();
  f.phoff = r.u32();
  f.shoff = r.u32();
  f.flags = r.u32();
  f.ehsize = r.u16();
  f.phentsize = r.u16();
  f.phnum = r.u16();
  f.shentsize = r.u16();
  f.shnum = r.u16();
  f.shstrndx = r.u16();
  for (std::uint32_t i = 0; i < f.phnum; ++i) {
    // Steps by the standard 32-byte entry size, not by the phentsize read above; section headers
    // likewise step by 40.
    r.seek(f.phoff + 32 * i);
    ElfSegment s;
    s.type = r.u32();
    s.offset = r.u32();
    s.address = r.u32();
    s.physical = r.u32();
    s.file_size = r.u32();
    s.memory_size = r.u32();
    s.flags = r.u32();
    s.align = r.u32();
    f.segments.push_back(s);
  }
  for (std::uint32_t i = 0; i < f.shnum; ++i) {
    r.seek(f.shoff + 40 * i);
    ElfSectionHeader s;
    s.name_offset = r.u32();
    s.type = r.u32();
    s.flags = r.u32();
    s.address = r.u32();
    s.offset = r.u32();
    s.size = r.u32();
    s.link = r.u32();
    s.info = r.u32();
    s.align = r.u32();
    s.entry_size = r.u32();
    f.sections.push_back(s);
  }
  // Names wait until all headers are read because the name table may be any section. If the index
  // is out of range, names stay empty and no symbol table is found below.
  if (f.shstrndx < f.sections.size()) {
    std::uint32_t names = f.sections[f.shstrndx].offset;
    for (ElfSectionHeader &s : f.sections) s.name = string_at(bytes, names + s.name_offset);
  }
  const ElfSectionHeader *symtab = f.section(".symtab");
  if (symtab != nullptr && symtab->link < f.sections.size()) {
    // The symbol table's link field is the index of the section holding its strings.
    std::uint32_t strings = f.sections[symtab->link].offset;
    for (std::uint32_t at = symtab->offset; at < symtab->offset + symtab->size; at += 16) {
      r.seek(at);
      ElfSymbol sym;
      std::uint32_t name = r.u32();
      sym.value = r.u32();
      sym.size = r.u32();
      sym.info = r.u8();
      sym.other = r.u8();
      sym.section = r.u16();
      sym.name = string_at(bytes, strings + name);
      f.symbols.push_back(sym);
    }
  }
  return f;
}

// The range must lie within the image. A section such as .bss, whose size counts no file bytes,
// does not qualify.
inline std::vector<std::uint8_t> section_bytes(const std::vector<std::uint8_t> &bytes, const ElfSectionHeader &s) {
  return std::vector<std::uint8_t>(bytes.begin() + s.offset, bytes.begin() + s.offset + s.size);
}

}  // namespace testkit::image::test
