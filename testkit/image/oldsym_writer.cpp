// Writing the older debug tables item by item.
#include "oldsym_writer.h"

namespace testkit::image::oldsym {

namespace {
// Serialises the older debug tables into a growing buffer, where a value not yet known is written
// as zero and patched later. Each item method of AreaWriter follows one pattern: begin reserves
// the item's first word, the fields are appended, and finish packs length and code into that word.
// item_ and code_ hold just one open item, so items cannot nest. file_info belongs directly after
// construction and take at the end; the area offsets returned in between let items refer to each
// other. symbol_area builds the low-level table on its own, without an AreaWriter.
const std::uint32_t kSectionFixed = 32;
}

// The fixed fields fill bytes 0 to 31 and the name starts at 32. file_info and take patch the
// words at 24 and 28 by number, so adding or moving a field here breaks both.
AreaWriter::AreaWriter(ByteOrder order, const SectionFields &section) : out_(order) {
  begin(Section);
  out_.u8(section.language);
  out_.u8(section.flags);
  out_.u8(0);
  out_.u8(section.version);
  out_.u32(section.code_start);
  out_.u32(0);
  out_.u32(section.code_size);
  out_.u32(0);
  out_.u32(0);  // file information, patched by file_info
  out_.u32(0);  // area size, patched by take
  name(section.name);
  finish();
}

// The length byte takes part in the rounding to four: 3 characters fill 4 bytes with no padding, 4
// characters fill 8 with three zeros, and an empty text gives four zero bytes. A single length
// byte limits the text to 255 characters.
void AreaWriter::counted(ByteWriter &w, const std::string &text) {
  w.u8(std::uint32_t(text.size()));
  for (char c : text) w.u8(std::uint8_t(c));
  std::size_t padded = (text.size() & ~std::size_t(3)) + 4;
  w.zeros(padded - 1 - text.size());
}

void AreaWriter::name(const std::string &text) { counted(out_, text); }

std::uint32_t AreaWriter::begin(std::uint32_t code) {
  // finish needs the start to measure the item and the code to rewrite its whole first word.
  item_ = offset();
  code_ = code;
  out_.u32(code);
  return item_;
}

// The length sits in the upper 16 bits, so an item must stay below 65536 bytes. It counts the
// first word too: a variable named "ab" takes 4 + 16 + 4 = 24 bytes, which gives 0x00180004.
void AreaWriter::finish() { out_.patch_u32(item_, ((offset() - item_) << 16) | code_); }

std::vector<std::uint32_t> AreaWriter::file_info(const std::vector<FileEntry> &files) {
  out_.patch_u32(24, offset());
  out_.u32(0);
  std::vector<std::uint32_t> offsets;
  for (const FileEntry &file : files) {
    std::uint32_t entry = offset();
    offsets.push_back(entry);
    out_.u32(0);  // length, patched below
    out_.u32(0);
    name(file.name);
    out_.u32(std::uint32_t(file.fragments.size()));
    for (const Fragment &fragment : file.fragments) {
      std::uint32_t start = offset();
      out_.u32(0);
      out_.u32(fragment.first_line);
      out_.u32(fragment.last_line);
      out_.u32(fragment.start);
      out_.u32(fragment.size);
      for (const LineEntry &e : fragment.entries) {
        out_.u8(e.a);
        out_.u8(e.b);
        // An entry takes 2, 6 or 8 bytes for halves of 0, 2 or 3.
        if (e.halves >= 2) {
          out_.u16(e.p);
          out_.u16(e.q);
        }
        if (e.halves == 3) out_.u16(e.r);
      }
      // The length is taken before the padding: a fragment with one short entry has length 20 + 2
      // = 22 but fills 24 bytes. The file entry's length, patched after the loop, does include
      // that padding.
      out_.patch_u32(start, offset() - start);
      out_.align(4);
    }
    out_.patch_u32(entry, offset() - entry);
  }
  // A zero word stands where another entry's length would be and ends the list. It is written
  // before the section item is patched, so that item's length covers it.
  out_.u32(0);
  // The items follow the section item, which spans the file information.
  out_.patch_u32(0, (offset() << 16) | Section);
  return offsets;
}

std::uint32_t AreaWriter::procedure(const std::string &text, std::uint32_t result, std::uint32_t arguments,
                                    std::uint32_t position, std::uint32_t start, std::uint32_t entry,
                                    std::uint32_t end_item, std::uint32_t file) {
  // end_item lies at byte 24 of the item. A caller that does not know the end item's offset yet
  // can pass 0 and later patch the returned offset plus 24.
  std::uint32_t at = begin(Procedure);
  for (std::uint32_t w : {result, arguments, position, start, entry, end_item, file}) word(w);
  name(text);
  finish();
  return at;
}

std::uint32_t AreaWriter::end_procedure(std::uint32_t end, const std::vector<std::uint32_t> &returns) {
  std::uint32_t at = begin(EndProcedure);
  word(0);
  word(end);
  word(0);
  // The count lets the list of returns be empty; the item is then 20 bytes long.
  word(std::uint32_t(returns.size()));
  for (std::uint32_t r : returns) word(r);
  finish();
  return at;
}

std::uint32_t AreaWriter::variable(const std::string &text, std::uint32_t type, std::uint32_t position,
                                   std::uint32_t storage, std::uint32_t location) {
  std::uint32_t at = begin(Variable);
  for (std::uint32_t w : {type, position, storage, location}) word(w);
  name(text);
  finish();
  return at;
}

std::uint32_t AreaWriter::type_name(const std::string &text, std::uint32_t type) {
  std::uint32_t at = begin(TypeName);
  word(type);
  name(text);
  finish();
  return at;
}

std::uint32_t AreaWriter::aggregate(std::uint32_t code, std::uint32_t byte_size,
                                    const std::vector<Member> &members) {
  // The caller picks the code, since structures, classes and unions share this layout.
  std::uint32_t at = begin(code);
  word(std::uint32_t(members.size()));
  word(byte_size);
  for (const Member &m : members) {
    word(m.offset);
    word(m.type);
    name(m.name);
  }
  finish();
  return at;
}

std::uint32_t AreaWriter::array(std::uint32_t flags, std::uint32_t element, std::int32_t lower, std::int32_t upper) {
  std::uint32_t at = begin(Array);
  // Negative bounds keep their two's complement bits, so -1 is stored as 0xFFFFFFFF.
  for (std::uint32_t w : {0u, flags, element, std::uint32_t(lower), std::uint32_t(upper)}) word(w);
  finish();
  return at;
}

std::uint32_t AreaWriter::subrange(std::int32_t base_code, std::int32_t lower, std::int32_t upper) {
  std::uint32_t at = begin(Subrange);
  // The base code goes in the upper half of its word, unlike base_type, which shifts by 8.
  for (std::uint32_t w : {std::uint32_t(base_code) << 16, std::uint32_t(lower), std::uint32_t(upper)}) word(w);
  finish();
  return at;
}

std::uint32_t AreaWriter::enum_consecutive(std::uint32_t base, std::int32_t first,
                                           const std::vector<std::string> &names) {
  std::uint32_t at = begin(EnumConsecutive);
  word(base);
  word(std::uint32_t(names.size()));
  // Just the first value is stored, so the order of the names matters. enum_listed writes a value
  // before each name instead and can hold gaps.
  word(std::uint32_t(first));
  for (const std::string &n : names) name(n);
  finish();
  return at;
}

std::uint32_t AreaWriter::enum_listed(std::uint32_t base,
                                      const std::vector<std::pair<std::int32_t, std::string>> &values) {
  std::uint32_t at = begin(EnumListed);
  word(base);
  word(std::uint32_t(values.size()));
  for (const auto &v : values) {
    word(std::uint32_t(v.first));
    name(v.second);
  }
  finish();
  return at;
}

std::uint32_t AreaWriter::function_type(std::uint32_t result,
                                        const std::vector<std::pair<std::uint32_t, std::string>> &params) {
  std::uint32_t at = begin(FunctionType);
  word(result);
  word(std::uint32_t(params.size()));
  for (const auto &p : params) {
    word(p.first);
    name(p.second);
  }
  finish();
  return at;
}

std::uint32_t AreaWriter::block_start(std::uint32_t start) {
  std::uint32_t at = begin(BlockStart);
  word(start);
  finish();
  return at;
}

std::uint32_t AreaWriter::block_end(std::uint32_t last) {
  std::uint32_t at = begin(BlockEnd);
  word(last);
  finish();
  return at;
}

std::uint32_t AreaWriter::bit_field(std::uint32_t declared, std::uint32_t unit, std::uint8_t size,
                                    std::uint8_t position) {
  std::uint32_t at = begin(BitField);
  word(declared);
  word(unit);
  byte(size);
  byte(position);
  // The item is padded before finish, so its length counts the padding: 14 bytes become 16, and
  // the next item starts on a word boundary.
  out_.align(4);
  finish();
  return at;
}

std::uint32_t AreaWriter::define(const std::string &text, std::uint32_t file, std::uint32_t line,
                                 const std::vector<std::string> &parameters, const std::string &body,
                                 bool function_like) {
  std::uint32_t at = begin(MacroDefine);
  word(file);
  word(line);
  word(0);  // body, patched
  // A count of 0 means an empty argument list, while 0xFFFFFFFF means none at all.
  word(function_like ? std::uint32_t(parameters.size()) : 0xFFFFFFFFu);
  word(0);  // parameter names, patched
  name(text);
  if (!parameters.empty()) {
    // The words at 12 and 20 receive area offsets, not offsets within the item. Without parameters
    // the word at 20 stays 0.
    patch(at + 20, offset());
    for (const std::string &p : parameters) name(p);
  }
  patch(at + 12, offset());
  out_.cstring(body);
  out_.align(4);
  finish();
  return at;
}

std::uint32_t AreaWriter::undefine(const std::string &text, std::uint32_t file, std::uint32_t line) {
  std::uint32_t at = begin(MacroUndefine);
  word(file);
  word(line);
  name(text);
  finish();
  return at;
}

std::uint32_t AreaWriter::frame_map(std::uint32_t start, std::uint32_t word12, std::uint32_t size,
                                    std::uint32_t word20, const std::vector<std::uint8_t> &entries) {
  std::uint32_t at = begin(FrameMap);
  // The first word holds the unpadded byte count of the entries, because the item length includes
  // the padding: 5 entry bytes give 24 + 5 = 29, rounded up to 32.
  for (std::uint32_t w : {std::uint32_t(entries.size()), start, word12, size, word20}) word(w);
  out_.append(entries);
  out_.align(4);
  finish();
  return at;
}

std::vector<std::uint8_t> AreaWriter::take() {
  out_.u32(End);
  // Patched after the end item is written, so the area size includes its four bytes.
  out_.patch_u32(28, offset());
  return out_.take();
}

std::vector<std::uint8_t> symbol_area(ByteOrder order, const std::vector<LowSymbol> &symbols) {
  ByteWriter out(order);
  // The item length covers 32 bytes and leaves out the symbol count that follows at byte 32. The
  // zeros after this word also set the language to 0.
  out.u32(Section | (kSectionFixed << 16));
  out.zeros(24);
  out.u32(0);  // area size, patched
  out.u32(std::uint32_t(symbols.size()));
  std::vector<std::uint8_t> strings;
  for (const LowSymbol &s : symbols) {
    // The name offset counts from the start of the strings and shares the word with the flags, so
    // it must stay below the flag bits. Names "a" and "bc" get offsets 0 and 2, as each is
    // followed by a zero byte.
    out.u32(s.flags | std::uint32_t(strings.size()));
    out.u32(s.value);
    strings.insert(strings.end(), s.name.begin(), s.name.end());
    strings.push_back(0);
  }
  out.append(strings);
  out.align(4);
  out.patch_u32(28, std::uint32_t(out.size()));
  return out.take();
}

}  // namespace testkit::image::oldsym
