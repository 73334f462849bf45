// Writes the binary seed corpora of the fuzz targets from the test kit's
// sample program: its ELF and QIF images in both byte orders, its DWARF 2
// sections in each target's input form, and its code for the disassemblers;
// and from the producer program as each producer writes it (the standard
// compiler's with names in .debug_str, a unit of a later version, a version 3
// line table, frames in bytes, untyped mapping symbols and an ABI version in
// the ELF flags), the standard one also without its symbols.
// Usage: fuzz_make_seeds CORPUS_FOLDER (fuzz/corpus of the source tree).
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dwarf1_writer.h"
#include "elf_writer.h"
#include "fuzz_support.h"
#include "oldsym_writer.h"
#include "producer_program.h"
#include "qif_writer.h"
#include "sample_image.h"

namespace fs = std::filesystem;
using qorfuzz::Bytes;
using testkit::image::ByteOrder;

namespace {

fs::path corpus;
int failures = 0;

void write_seed(const char *target, const std::string &name, const Bytes &bytes) {
  fs::create_directories(corpus / target);
  fs::path path = corpus / target / name;
  FILE *file = fopen(path.string().c_str(), "wb");
  if (!file || (bytes.size() && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())) {
    fprintf(stderr, "cannot write %s\n", path.string().c_str());
    failures++;
  }
  if (file) fclose(file);
}

const Bytes *section(const testkit::image::ImageSpec &image, const char *name) {
  for (const auto &debug : image.debug_sections)
    if (debug.name == name) return &debug.bytes;
  return nullptr;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes le32(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

}  // namespace

// A DWARF 1 unit over the sample's code: a structure, a typedef, a global, a
// procedure with a parameter and a local, and its line table.
void write_dwarf1_seed() {
  namespace dw1 = testkit::image::dw1;
  using testkit::image::Die;
  using testkit::image::DieAttribute;
  auto word = [](Bytes &bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  };
  auto atoms = [&](uint8_t op, uint32_t operand) {
    Bytes bytes = {op};
    word(bytes, operand);
    return bytes;
  };
  Bytes based = atoms(dw1::OP_basereg, 11);
  for (uint8_t byte : atoms(dw1::OP_const, 8)) based.push_back(byte);
  based.push_back(dw1::OP_add);
  auto fund = [](uint32_t type) { return DieAttribute::constant(dw1::AT_fund_type, dw1::FORM_data2, type); };
  auto name = [](const char *text) { return DieAttribute::string(dw1::AT_name, text); };
  DieAttribute pointer =
      DieAttribute::bytes(dw1::AT_mod_u_d_type, dw1::FORM_block2, {dw1::MOD_pointer_to, 0, 0, 0, 0});
  pointer.target = 1;
  Die unit = {
      dw1::TAG_compile_unit,
      {name("seed.c"), DieAttribute::constant(dw1::AT_language, dw1::FORM_data4, 1),
       DieAttribute::constant(dw1::AT_low_pc, dw1::FORM_addr, 0x8000),
       DieAttribute::constant(dw1::AT_high_pc, dw1::FORM_addr, 0x8040),
       DieAttribute::constant(dw1::AT_stmt_list, dw1::FORM_data4, 0)},
      {{dw1::TAG_structure_type,
        {name("pair"), DieAttribute::constant(dw1::AT_byte_size, dw1::FORM_data4, 8)},
        {{dw1::TAG_member,
          {name("a"), fund(dw1::FT_signed_integer),
           DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, atoms(dw1::OP_const, 0))},
          {},
          -1}},
        1},
       {dw1::TAG_typedef, {name("pair_t"), DieAttribute::reference(dw1::AT_user_def_type, dw1::FORM_ref, 1)}, {}, 2},
       {dw1::TAG_global_variable,
        {name("seed"), pointer,
         DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, atoms(dw1::OP_addr, 0x9000))},
        {},
        -1},
       {dw1::TAG_global_subroutine,
        {name("sow"), fund(dw1::FT_signed_integer), DieAttribute::constant(dw1::AT_low_pc, dw1::FORM_addr, 0x8000),
         DieAttribute::constant(dw1::AT_high_pc, dw1::FORM_addr, 0x8040)},
        {{dw1::TAG_formal_parameter,
          {name("n"), DieAttribute::reference(dw1::AT_user_def_type, dw1::FORM_ref, 2),
           DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, based)},
          {},
          -1},
         {dw1::TAG_local_variable,
          {name("i"), fund(dw1::FT_signed_integer),
           DieAttribute::bytes(dw1::AT_location, dw1::FORM_block2, atoms(dw1::OP_reg, 4))},
          {},
          -1}},
        -1}},
      -1};
  testkit::image::Dwarf1Debug debug;
  std::string error;
  if (!testkit::image::encode_dwarf1({unit}, ByteOrder::little, debug, error)) {
    fprintf(stderr, "the DWARF 1 seed cannot be written: %s\n", error.c_str());
    ++failures;
    return;
  }
  Bytes line = testkit::image::encode_dwarf1_lines({{0x8000, {{3, 1, 0}, {4, 0xFFFF, 8}, {4, 5, 12}, {6, 0, 0x40}}}},
                                                   ByteOrder::little);
  Bytes input = {uint8_t(debug.debug.size()), uint8_t(debug.debug.size() >> 8)};
  input.insert(input.end(), debug.debug.begin(), debug.debug.end());
  input.insert(input.end(), line.begin(), line.end());
  write_seed("dwarf1_info", "unit", input);
}

// Older-table areas over the sample's code: a unit with version 3 line
// fragments, types, a procedure with a nested block and its returns, macros;
// a frame map; a low-level symbol table.
void write_oldsym_seed() {
  namespace old = testkit::image::oldsym;
  old::SectionFields fields;
  fields.version = 3;
  fields.code_start = 0x8000;
  fields.code_size = 0x40;
  fields.name = "seed.c";
  old::AreaWriter unit(ByteOrder::little, fields);
  old::Fragment fragment{3,
                         6,
                         0x8000,
                         0x40,
                         {old::short_entry(8, 1), old::short_entry(4, 66), old::extended_entry(1, 4, 5),
                          old::long_entry(1, 0x30)}};
  std::vector<uint32_t> files = unit.file_info({{"seed.c", {fragment}}, {"seed.h", {}}});
  uint32_t point = unit.aggregate(old::Structure, 8, {{0, old::base_type(12), "x"}, {4, old::base_type(12), "y"}});
  unit.type_name("point_t", old::item_type(point));
  unit.enum_consecutive(old::base_type(12), 0, {"red", "green"});
  unit.variable("origin", old::item_type(point, 1), 0, 0x101, 0x9000);
  unit.define("MAX", files[1], 1, {"a", "b"}, "((a)>(b)?(a):(b))", true);
  uint32_t main = unit.procedure("main", old::base_type(12), 1, 3, 0x8000, 0x8004, 0, files[0]);
  unit.variable("i", old::base_type(12), 4, 0x3, 8);
  unit.block_start(0x8010);
  unit.variable("j", old::base_type(20), 5, 0x3, 12);
  unit.block_end(0x8020);
  unit.patch(main + 24, unit.end_procedure(0x8040, {0x8038, 0x803C}));
  old::AreaWriter frames(ByteOrder::little, fields);
  frames.frame_map(0x8000, 0, 0x40, 0, {1, 2, 0, 0, 4, 0, 8, 0});
  write_seed("oldsym_tables", "unit",
             joined({unit.take(), frames.take(),
                     old::symbol_area(ByteOrder::little, {{"seed_entry", 1u << 25, 0x8000}})}));
}

// The producer program's images, and the standard one's DWARF sections in the
// DWARF targets' input forms.
bool write_producer_seeds() {
  for (auto producer : {testkit::sample::Producer::maker, testkit::sample::Producer::standard}) {
    testkit::sample::ProducerProgram program = testkit::sample::build_producer_program(producer);
    if (!program.ok()) {
      fprintf(stderr, "the producer program cannot be built: %s\n", program.error.c_str());
      return false;
    }
    const bool standard = producer == testkit::sample::Producer::standard;
    write_seed("elf_image", standard ? "producer_standard.elf" : "producer_maker.elf", program.elf);
    if (!standard) continue;
    testkit::image::ElfOptions stripped;
    stripped.symbols = false;
    stripped.flags = program.elf_flags;
    write_seed("elf_image", "producer_standard_stripped.elf",
               testkit::image::write_elf(program.image, stripped).bytes);
    const Bytes *abbrev = section(program.image, ".debug_abbrev");
    const Bytes *info = section(program.image, ".debug_info");
    if (abbrev && info) {
      Bytes length = {uint8_t(abbrev->size()), uint8_t(abbrev->size() >> 8)};
      write_seed("dwarf_info", "producer_standard", joined({length, *abbrev, *info}));
    }
    if (const Bytes *line = section(program.image, ".debug_line")) write_seed("dwarf_lines", "producer_v3", *line);
    if (const Bytes *frame = section(program.image, ".debug_frame"))
      write_seed("dwarf_frames", "producer_bytes", *frame);
  }
  return true;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  corpus = argv[1];
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    const char *suffix = order == ByteOrder::little ? "le" : "be";
    testkit::sample::SampleImage sample = testkit::sample::build_sample(order);
    if (!sample.ok()) {
      fprintf(stderr, "the sample cannot be built: %s\n", sample.error.c_str());
      return 1;
    }
    write_seed("elf_image", std::string("sample_") + suffix + ".elf", sample.elf);
    testkit::image::ElfOptions bare;
    bare.section_headers = false;
    write_seed("elf_image", std::string("sample_") + suffix + "_no_sections.elf",
               testkit::image::write_elf(sample.image, bare).bytes);
    testkit::image::ImageSpec plain = sample.image;
    plain.debug_sections.clear();
    write_seed("elf_image", std::string("sample_") + suffix + "_no_debug.elf",
               testkit::image::write_elf(plain).bytes);
    // A QIF image starts 128 bytes or more above address 0: the sample without its vectors.
    for (testkit::image::ImageSpec qif : {sample.image, plain}) {
      bool debug = !qif.debug_sections.empty();
      std::vector<testkit::image::Section> kept;
      for (const auto &piece : qif.sections)
        if (piece.name != ".vectors") kept.push_back(piece);
      qif.sections = kept;
      std::vector<testkit::image::Symbol> symbols;
      for (const auto &symbol : qif.symbols)
        if (symbol.section != ".vectors") symbols.push_back(symbol);
      qif.symbols = symbols;
      testkit::image::WriteResult written = testkit::image::write_qif(qif);
      if (!written.ok()) {
        fprintf(stderr, "the QIF sample cannot be written: %s\n", written.error.c_str());
        return 1;
      }
      write_seed("qif_image", std::string("sample_") + suffix + (debug ? ".qif" : "_no_debug.qif"), written.bytes);
    }
  }

  // The DWARF targets replace sections of the little-endian sample.
  const testkit::image::ImageSpec &image = qorfuzz::sample().image;
  const Bytes *abbrev = section(image, ".debug_abbrev");
  const Bytes *info = section(image, ".debug_info");
  if (abbrev && info) {
    Bytes length = {uint8_t(abbrev->size()), uint8_t(abbrev->size() >> 8)};
    write_seed("dwarf_info", "sample", joined({length, *abbrev, *info}));
  }
  if (const Bytes *line = section(image, ".debug_line")) write_seed("dwarf_lines", "sample", *line);
  write_dwarf1_seed();
  write_oldsym_seed();
  if (!write_producer_seeds()) return 1;
  if (const Bytes *frame = section(image, ".debug_frame")) write_seed("dwarf_frames", "sample", *frame);
  if (const Bytes *loc = section(image, ".debug_loc"))
    write_seed("dwarf_locations", "sample_list", joined({{0}, *loc}));
  // Expressions at scale's pc: a register, a frame-base offset, an address
  // with arithmetic, and pieces.
  uint32_t scale = 0;
  for (const auto &symbol : image.symbols)
    if (symbol.name == "scale") scale = symbol.value;
  const Bytes pc = le32(scale);
  write_seed("dwarf_locations", "register", joined({{1}, pc, {0x50}}));
  write_seed("dwarf_locations", "base_register", joined({{1}, pc, {0x7d, 0x08}}));
  write_seed("dwarf_locations", "frame_base", joined({{1}, pc, {0x91, 0x78}}));
  write_seed("dwarf_locations", "address_arithmetic", joined({{1}, pc, {0x03}, le32(0xA000), {0x31, 0x22, 0x06}}));
  write_seed("dwarf_locations", "pieces", joined({{1}, pc, {0x50, 0x93, 0x04, 0x51, 0x93, 0x04}}));
  // A list of one entry over the sample's code, then its end.
  write_seed("dwarf_locations", "list",
             joined({{1}, pc, le32(0), le32(0x1000), {0x01, 0x00, 0x50}, le32(0), le32(0)}));

  // The sample's code for each instruction set and option of the target.
  Bytes code;
  for (const auto &piece : image.sections)
    if (piece.name == ".text") code = piece.bytes;
  for (uint8_t choice : {0x00, 0x21, 0x02, 0x23, 0x0B, 0x05, 0x16, 0x30}) {
    char name[16];
    snprintf(name, sizeof name, "text_%02x", choice);
    write_seed("disassembler", name, joined({{choice}, code}));
  }
  return failures ? 1 : 0;
}
