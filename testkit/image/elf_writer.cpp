// The ELF executable writer: lays out segments, sections, symbols and string tables.
#include "elf_writer.h"

#include <map>

#include "byte_writer.h"
#include "elf_format.h"
#include "image_check.h"
#include "string_table.h"

namespace testkit::image {
namespace {

// Turns a checked image description into the bytes of a 32-bit ELF executable. Contents are
// appended to one growing buffer, and each section header takes the buffer's size at that moment
// as its file offset. A header's position in the list is the section index that symbols and links
// use, so the order in which headers are pushed matters. The ELF header and program headers need
// offsets known only at the end, so they are built in a second buffer and copied over space
// reserved at the front.
struct SectionHeader {
  std::uint32_t name = 0, type = 0, flags = 0, address = 0, offset = 0, size = 0;
  std::uint32_t link = 0, info = 0, align = 0, entry_size = 0;
};

struct ProgramHeader {
  std::uint32_t offset = 0, address = 0, file_size = 0, memory_size = 0, flags = 0;
};

const char *const kReservedNames[] = {".symtab", ".strtab", ".shstrtab"};

// Runs whatever the options say, so ".symtab" is refused even for a stripped image.
std::string check_elf_names(const ImageSpec &described) {
  for (const char *reserved : kReservedNames) {
    for (const Section &s : described.sections)
      if (s.name == reserved) return "section name '" + s.name + "' is reserved for the writer";
    for (const DebugSection &d : described.debug_sections)
      if (d.name == reserved) return "section name '" + d.name + "' is reserved for the writer";
  }
  return "";
}

// Must write exactly 52 bytes, the kHeaderSize that write_elf reserves, or the program headers
// after it would shift.
void write_file_header(ByteWriter &out, const ImageSpec &described, const ElfOptions &options,
                       std::uint32_t program_count, std::uint32_t section_offset, std::uint32_t section_count,
                       std::uint32_t name_table_index) {
  out.u8(0x7F);
  out.u8('E');
  out.u8('L');
  out.u8('F');
  out.u8(elf::kClass32);
  out.u8(described.order == ByteOrder::big ? elf::kDataBig : elf::kDataLittle);
  out.u8(elf::kVersionCurrent);
  // Seven identification bytes are written so far; nine zeros complete the 16.
  out.zeros(9);
  out.u16(elf::kTypeExecutable);
  out.u16(elf::kMachineQor);
  out.u32(elf::kVersionCurrent);
  out.u32(described.entry);
  out.u32(program_count != 0 ? elf::kHeaderSize : 0);
  out.u32(section_offset);
  // A given flags word replaces the whole value, even when it is 0, and has_entry then has no
  // effect.
  out.u32(options.flags ? *options.flags : described.has_entry ? elf::kFlagHasEntry : 0);
  out.u16(elf::kHeaderSize);
  out.u16(elf::kProgramHeaderSize);
  out.u16(program_count);
  out.u16(elf::kSectionHeaderSize);
  out.u16(section_count);
  out.u16(name_table_index);
}

// Makes two passes because ELF wants local symbols ahead of global ones. first_global receives the
// index of the first global, counting the null symbol: two locals give 3. The names are added to
// `names` on the way, so its bytes are complete only after this call.
std::vector<std::uint8_t> symbol_table_bytes(const ImageSpec &described, StringTable &names,
                                             const std::map<std::string, std::uint32_t> &index_of,
                                             std::uint32_t &first_global) {
  ByteWriter out(described.order);
  out.zeros(elf::kSymbolSize);  // symbol 0 is the null symbol
  std::uint32_t count = 1;
  for (int pass = 0; pass < 2; ++pass) {
    bool globals = pass == 1;
    if (globals) first_global = count;
    for (const Symbol &sym : described.symbols) {
      if (sym.global != globals) continue;
      std::uint8_t bind = globals ? elf::kBindGlobal : elf::kBindLocal;
      out.u32(names.add(sym.name));
      out.u32(sym.value);
      out.u32(sym.size);
      // Binding in the high four bits, type in the low four: a global function gives 0x12.
      out.u8(static_cast<std::uint8_t>(bind << 4 | static_cast<std::uint8_t>(sym.type)));
      out.u8(0);
      // at() finds its key because check_image_description has rejected symbols with unknown
      // sections and write_elf has indexed the loadable ones.
      out.u16(sym.section.empty() ? elf::kSectionIndexAbsolute : index_of.at(sym.section));
      ++count;
    }
  }
  return out.take();
}

}  // namespace

WriteResult write_elf(const ImageSpec &described, const ElfOptions &options) {
  WriteResult result;
  result.error = check_image_description(described);
  if (result.error.empty()) result.error = check_elf_names(described);
  if (!result.error.empty()) return result;

  std::vector<std::size_t> order = sections_by_address(described);
  // The segments are counted before anything is written, since their number fixes where the
  // contents start: two segments reserve 52 + 64 = 116 bytes.
  std::vector<ProgramHeader> segments;
  for (std::size_t i : order)
    if (memory_size(described.sections[i]) != 0) segments.emplace_back();

  ByteWriter out(described.order);
  out.zeros(elf::kHeaderSize + segments.size() * elf::kProgramHeaderSize);

  // Loadable contents, in address order, each with its program header.
  std::vector<SectionHeader> headers(1);
  StringTable section_names;
  std::map<std::string, std::uint32_t> index_of;
  std::size_t segment = 0;
  for (std::size_t i : order) {
    const Section &s = described.sections[i];
    out.align(4);
    SectionHeader h;
    h.name = section_names.add(s.name);
    // A section with contents stays program data even if a zero tail follows. With 8 bytes and a
    // zero_size of 24, the section size is 8, and the tail shows in the segment's memory size of
    // 32.
    h.type = s.bytes.empty() && s.zero_size != 0 ? elf::kSectionNoBits : elf::kSectionProgramData;
    h.flags = elf::kSectionAlloc | (s.writable ? elf::kSectionWrite : 0) | (s.code ? elf::kSectionExecute : 0);
    h.address = s.address;
    h.offset = static_cast<std::uint32_t>(out.size());
    h.size = static_cast<std::uint32_t>(h.type == elf::kSectionNoBits ? s.zero_size : s.bytes.size());
    h.align = 4;
    // Entry 0 is the null header, so the first loadable section gets index 1.
    index_of[s.name] = static_cast<std::uint32_t>(headers.size());
    headers.push_back(h);
    // The same test as in the count above, which keeps `segment` within the list.
    if (memory_size(s) != 0) {
      ProgramHeader &p = segments[segment++];
      p.offset = h.offset;
      p.address = s.address;
      p.file_size = static_cast<std::uint32_t>(s.bytes.size());
      p.memory_size = static_cast<std::uint32_t>(memory_size(s));
      p.flags = elf::kSegmentRead | (s.writable ? elf::kSegmentWrite : 0) | (s.code ? elf::kSegmentExecute : 0);
    }
    out.append(s.bytes);
  }

  // Both stay 0 without section headers, which tells a reader that there is no table.
  std::uint32_t section_offset = 0;
  std::uint32_t name_table_index = 0;
  if (options.section_headers) {
    for (const DebugSection &d : described.debug_sections) {
      SectionHeader h;
      h.name = section_names.add(d.name);
      h.type = elf::kSectionProgramData;
      h.flags = d.flags;
      h.offset = static_cast<std::uint32_t>(out.size());
      h.size = static_cast<std::uint32_t>(d.bytes.size());
      h.align = 1;
      headers.push_back(h);
      out.append(d.bytes);
    }

    if (options.symbols) {
      StringTable symbol_names;
      std::uint32_t first_global = 0;
      std::vector<std::uint8_t> symbols = symbol_table_bytes(described, symbol_names, index_of, first_global);
      auto symtab_index = static_cast<std::uint32_t>(headers.size());
      out.align(4);
      SectionHeader symtab;
      symtab.name = section_names.add(".symtab");
      symtab.type = elf::kSectionSymbolTable;
      symtab.offset = static_cast<std::uint32_t>(out.size());
      symtab.size = static_cast<std::uint32_t>(symbols.size());
      // The string table must be the very next header pushed, because the link is set before it
      // exists.
      symtab.link = symtab_index + 1;
      symtab.info = first_global;
      symtab.align = 4;
      symtab.entry_size = elf::kSymbolSize;
      headers.push_back(symtab);
      out.append(symbols);

      SectionHeader strtab;
      strtab.name = section_names.add(".strtab");
      strtab.type = elf::kSectionStringTable;
      strtab.offset = static_cast<std::uint32_t>(out.size());
      strtab.size = static_cast<std::uint32_t>(symbol_names.bytes().size());
      strtab.align = 1;
      headers.push_back(strtab);
      out.append(symbol_names.bytes());
    }

    name_table_index = static_cast<std::uint32_t>(headers.size());
    SectionHeader shstrtab;
    // The table's own name goes in before its size and bytes are read, so that it is included.
    shstrtab.name = section_names.add(".shstrtab");
    shstrtab.type = elf::kSectionStringTable;
    shstrtab.offset = static_cast<std::uint32_t>(out.size());
    shstrtab.size = static_cast<std::uint32_t>(section_names.bytes().size());
    shstrtab.align = 1;
    headers.push_back(shstrtab);
    out.append(section_names.bytes());

    out.align(4);
    section_offset = static_cast<std::uint32_t>(out.size());
    // Ten words make the 40 bytes of kSectionHeaderSize, in the order the format lays down.
    for (const SectionHeader &h : headers) {
      out.u32(h.name);
      out.u32(h.type);
      out.u32(h.flags);
      out.u32(h.address);
      out.u32(h.offset);
      out.u32(h.size);
      out.u32(h.link);
      out.u32(h.info);
      out.u32(h.align);
      out.u32(h.entry_size);
    }
  }

  // The headers at the front, now that every offset is known.
  ByteWriter front(described.order);
  write_file_header(front, described, options, static_cast<std::uint32_t>(segments.size()), section_offset,
                    options.section_headers ? static_cast<std::uint32_t>(headers.size()) : 0, name_table_index);
  for (const ProgramHeader &p : segments) {
    front.u32(elf::kSegmentLoad);
    front.u32(p.offset);
    front.u32(p.address);
    // The address appears twice, as virtual and as physical address.
    front.u32(p.address);
    front.u32(p.file_size);
    front.u32(p.memory_size);
    front.u32(p.flags);
    front.u32(4);
  }
  result.bytes = out.take();
  // Replaces the reserved zeros; eight words for each segment match the 32 bytes set aside for it.
  std::copy(front.bytes().begin(), front.bytes().end(), result.bytes.begin());
  return result;
}

}  // namespace testkit::image
