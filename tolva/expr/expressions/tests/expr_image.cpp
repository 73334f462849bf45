// The expression tests' program image, in either byte order and with the
// word orders of 64-bit integers and doubles that the options ask for.
#include "expr_image.h"

#include <stdexcept>

#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "image_description.h"

namespace expr_test {

namespace {

using namespace testkit::image;

// Builds a small ELF image in memory with symbols and DWARF for the expression tests. Data is laid
// out byte by byte in the target's order, while the types, variables and procedures describing it
// are put together separately, so the two halves agree only through shared address constants and
// matching sizes. A change to a stored object therefore usually needs a matching change in its
// description. The debug information is emitted before the ELF writer runs, because its sections
// become part of the image. Failure in either step ends in an exception.
const uint32_t kTextBase = 0x8000;
// Room for the six code symbols of 0x10 bytes each: 6 * 0x10 = 0x60.
const uint32_t kTextSize = 0x60;
const uint32_t DataBase = 0x9000;
const uint32_t kDataSize = 0x90;

// A zero-filled copy of the data section, addressed by target address. Bytes that are never
// written stay zero.
class DataBytes {
 public:
  DataBytes(bool big_endian) : bytes_(kDataSize, 0), big_(big_endian) {}
  void word(uint32_t address, uint32_t value) {
    // Here i counts from the least significant byte, which goes last on a big-endian target:
    // 0x1234 is stored as 00 00 12 34 there and as 34 12 00 00 on a little-endian one.
    for (int i = 0; i < 4; ++i) at(address + uint32_t(big_ ? 3 - i : i)) = uint8_t(value >> (8 * i));
  }
  void half(uint32_t address, uint16_t value) {
    at(address + (big_ ? 1 : 0)) = uint8_t(value);
    at(address + (big_ ? 0 : 1)) = uint8_t(value >> 8);
  }
  void byte(uint32_t address, uint8_t value) { at(address) = value; }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  // The checked vector access throws for an address outside 0x9000 to 0x908F. An address below the
  // base wraps to a huge index and throws too, so a new object past the end needs a larger
  // kDataSize.
  uint8_t &at(uint32_t address) { return bytes_.at(address - DataBase); }
  std::vector<uint8_t> bytes_;
  bool big_;
};

std::vector<uint8_t> data_bytes(const TargetOptions &options) {
  bool big = options.order == DbgOrder_Big;
  DataBytes data(big);
  data.word(AddrCounter, 42);
  data.word(AddrUcount, 0xFFFFFFFF);
  // long long 0x00000001_00000002: the high word first only on a big-endian
  // target without mixed-endian long longs.
  bool high_first = big && !options.mixed_long_long;
  // On a little-endian target the low word comes first whatever mixed_long_long says.
  data.word(AddrBig, high_first ? 1 : 2);
  data.word(AddrBig + 4, high_first ? 2 : 1);
  // double 1.5 = 0x3FF80000_00000000: the low word first only on a
  // little-endian target without mixed-endian doubles.
  bool low_first = !big && !options.mixed_doubles;
  // On a big-endian target the high word comes first whatever mixed_doubles says.
  data.word(AddrRatio, low_first ? 0 : 0x3FF80000);
  data.word(AddrRatio + 4, low_first ? 0x3FF80000 : 0);
  data.word(AddrOrigin, 3);
  data.word(AddrOrigin + 4, uint32_t(-4));
  data.word(AddrWhere, AddrOrigin);
  data.word(AddrHue, 5);
  // As a signed short this reads as -2, so a reader must extend the sign.
  data.half(AddrSmall, 0xFFFE);
  data.byte(AddrLetter, 'A');
  for (uint32_t i = 0; i < 10; ++i) data.word(AddrTable + 4 * i, 10 * i);
  data.word(AddrAfterTable, 0x1234);
  data.word(AddrPp, AddrTable);
  // Points at table[2], which holds 20, two elements past the address in pp.
  data.word(AddrQ, AddrTable + 8);
  data.half(AddrOdd, 1);
  data.half(AddrOdd + 2, 2);
  data.half(AddrOdd + 4, 3);
  // These two bytes lie just past the 6-byte structure. Being nonzero, they show up if a copy
  // rounded to whole words takes them in.
  data.byte(AddrOdd + 6, 0xEE);
  data.byte(AddrOdd + 7, 0xEE);
  // The single-precision pattern of 2.5, that is 1.25 * 2.
  data.word(AddrFval, 0x40200000);
  data.word(AddrText, AddrHi);
  data.word(AddrLonely, 77);
  // No terminator is written after "hi"; the string relies on the zero fill for it.
  data.byte(AddrHi, 'h');
  data.byte(AddrHi + 1, 'i');
  data.word(AddrPair, 7);
  data.word(AddrPair + 4, 8);
  return data.bytes();
}

Variable global(const std::string &name, TypeId type, uint32_t address) {
  Variable variable;
  variable.name = name;
  variable.type = type;
  variable.location = Location::at(Expr().addr(address));
  variable.external = true;
  return variable;
}

Subprogram procedure(const std::string &name, TypeId result, uint32_t low, uint32_t high) {
  Subprogram proc;
  proc.name = name;
  proc.result = result;
  proc.low_pc = low;
  proc.high_pc = high;
  // Register 13 is the frame base, against which frame offsets such as the -8 of k are taken.
  proc.frame_base = Location::at(Expr().reg(13));
  return proc;
}

// Each type is added before the types, variables and procedures that refer to it, since they need
// the id add_type returns.
CompileUnit unit() {
  CompileUnit unit;
  unit.name = "expr.c";
  unit.producer = "expression test producer";
  unit.language = dw::LANG_C;
  unit.low_pc = kTextBase;
  unit.high_pc = kTextBase + kTextSize;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_uint = unit.add_type(base_type("unsigned int", dw::ATE_unsigned, 4));
  TypeId t_char = unit.add_type(base_type("char", dw::ATE_unsigned_char, 1));
  TypeId t_short = unit.add_type(base_type("short", dw::ATE_signed, 2));
  TypeId t_ll = unit.add_type(base_type("long long", dw::ATE_signed, 8));
  TypeId t_double = unit.add_type(base_type("double", dw::ATE_float, 8));
  TypeId t_float = unit.add_type(base_type("float", dw::ATE_float, 4));
  TypeId t_pint = unit.add_type(pointer_to(t_int));
  TypeId t_pchar = unit.add_type(pointer_to(t_char));
  TypeId t_point = unit.add_type(struct_type("point", 8, {Member{"x", t_int, 0}, Member{"y", t_int, 4}}));
  TypeId t_ppoint = unit.add_type(pointer_to(t_point));
  TypeId t_ipair = unit.add_type(typedef_of("ipair", t_point));
  // Both bounds are inclusive: 0 to 9 makes the ten elements that data_bytes fills.
  TypeId t_table = unit.add_type(array_of(t_int, {Dimension{0, 9}}));
  TypeId t_odd = unit.add_type(
      struct_type("odd", 6, {Member{"a", t_short, 0}, Member{"b", t_short, 2}, Member{"c", t_short, 4}}));
  Type color;
  color.kind = TypeKind::enumeration;
  color.name = "color";
  color.byte_size = 4;
  // The values have a gap between 1 and 5; the stored hue is 5, which is blue.
  color.enumerators = {Enumerator{"red", 0}, Enumerator{"green", 1}, Enumerator{"blue", 5}};
  TypeId t_color = unit.add_type(color);

  unit.globals = {
      global("counter", t_int, AddrCounter), global("ucount", t_uint, AddrUcount),
      global("big", t_ll, AddrBig),          global("ratio", t_double, AddrRatio),
      global("origin", t_point, AddrOrigin), global("where", t_ppoint, AddrWhere),
      global("hue", t_color, AddrHue),       global("small", t_short, AddrSmall),
      global("letter", t_char, AddrLetter),  global("table", t_table, AddrTable),
      global("pp", t_pint, AddrPp),          global("q", t_pint, AddrQ),
      global("odd", t_odd, AddrOdd),         global("fval", t_float, AddrFval),
      global("text", t_pchar, AddrText),     global("pair", t_ipair, AddrPair),
  };
  Subprogram twice = procedure("twice", t_int, AddrTwice, AddrTwice + 0x10);
  Variable n;
  n.name = "n";
  n.type = t_int;
  n.location = Location::at(Expr().reg(0));
  twice.parameters.push_back(n);
  Variable k;
  k.name = "k";
  k.type = t_int;
  k.location = Location::at(Expr().fbreg(-8));
  twice.locals.push_back(k);
  // The list copies twice, so its parameter and local must be in place by now.
  unit.subprograms = {procedure("mkpoint", t_point, AddrMkpoint, AddrMkpoint + 0x10),
                      procedure("half", t_double, AddrHalf, AddrHalf + 0x10), twice,
                      procedure("mkodd", t_odd, AddrMkodd, AddrMkodd + 0x10)};
  return unit;
}

}  // namespace

std::vector<uint8_t> expr_image(const TargetOptions &options) {
  ByteOrder order = options.order == DbgOrder_Big ? ByteOrder::big : ByteOrder::little;
  ImageSpec described;
  described.order = order;
  described.entry = kTextBase;
  described.sections.push_back(Section{".text", kTextBase, std::vector<uint8_t>(kTextSize, 0), true, false, 0});
  described.sections.push_back(Section{".data", DataBase, data_bytes(options), false, true, 0});
  // The symbols fn, lfn and lonely have no entry in the debug information, so they are known by
  // symbol alone, while counter has both.
  described.symbols = {
      Symbol{"fn", AddrFn, 0x10, ".text", true, SymbolType::function},
      Symbol{"lfn", AddrLfn, 0x10, ".text", true, SymbolType::lisk_code},
      Symbol{"mkpoint", AddrMkpoint, 0x10, ".text", true, SymbolType::function},
      Symbol{"half", AddrHalf, 0x10, ".text", true, SymbolType::function},
      Symbol{"twice", AddrTwice, 0x10, ".text", true, SymbolType::function},
      Symbol{"mkodd", AddrMkodd, 0x10, ".text", true, SymbolType::function},
      Symbol{"counter", AddrCounter, 4, ".data", true, SymbolType::object},
      Symbol{"lonely", AddrLonely, 4, ".data", true, SymbolType::object},
  };
  DebugInfo info;
  info.units.push_back(unit());
  DwarfResult dwarf = emit_dwarf(info, order);
  if (!dwarf.ok()) throw std::runtime_error(dwarf.error);
  described.debug_sections = dwarf.sections;
  WriteResult written = write_elf(described, ElfOptions{});
  if (!written.ok()) throw std::runtime_error(written.error);
  return written.bytes;
}

}  // namespace expr_test
