// The conversion table of stores: 64-bit integers, 32-bit integers and
// pointers, floating values, complex values and strings, each from every
// kind of source immediate.
#include "value_convert.h"

#include "dbg_errors.h"
#include "dbg_int64.h"
#include "softfp.h"
#include "tolva/values.h"
#include "type_records.h"

namespace {

// Signedness is kept apart because widening to 64 bits or to a double depends on it; to_32bit
// treats both signs alike. Text converts only to a string.
enum SourceClass { Signed32, Unsigned32, Signed64, Unsigned64, Floating, Text };

// A source immediate taken apart: its class and its value in that class.
struct Source {
  SourceClass source_class;
  // Filled for every accepted code, but meaningful only for the two 32-bit classes.
  uint32_t word;
  const char *text;     // a string's host address
  Dbg_Int64 pair;       // the 64-bit integer
  Dbg_Int64 real;       // the floating value, or a complex value's real part
  Dbg_Int64 imaginary;  // 0.0 unless the source is complex
  // Decides whether a complex destination receives an imaginary part from this source.
  bool complex;
};

// The low word comes first. Doubles use the same layout, with the pair merely carrying their bits:
// the words 0 and 0x3FF00000 are 1.0.
Dbg_Int64 convert_pair_of(const uint32_t *words) {
  Dbg_Int64 pair;
  pair.lo = words[0];
  pair.hi = int32_t(words[1]);
  return pair;
}

Dbg_Int64 widened(uint32_t single) {
  Dbg_Int64 wide;
  softfp_single_to_double_raw(&single, &wide);
  return wide;
}

void store_pair(const Dbg_Int64 &pair, uint32_t *out) {
  out[0] = pair.lo;
  out[1] = uint32_t(pair.hi);
}

// An immediate of code 10 or 13 holds singles (the form a store into an
// immediate or debugger memory leaves); the other floating codes doubles.
int take_apart(const Dbg_ImmediateValue &immediate, Source *source) {
  const uint32_t *contents = immediate.contents;
  // Only the detail of the type is looked at, so the immediate must carry a primitive code there.
  uint32_t code = uint32_t(immediate.type.detail);
  *source = Source{};
  source->word = contents[0];
  switch (code) {
    case DbgPrim_Void:
    case DbgPrim_Bool:
    case DbgPrim_SignedChar:
    case DbgPrim_Short:
    case DbgPrim_Int: source->source_class = Signed32; return 0;
    case DbgPrim_Char:
    case DbgPrim_UnsignedShort:
    case DbgPrim_UnsignedInt: source->source_class = Unsigned32; return 0;
    case DbgPrim_LongLong:
      source->source_class = Signed64;
      source->pair = convert_pair_of(contents);
      return 0;
    case DbgPrim_UnsignedLongLong:
      source->source_class = Unsigned64;
      source->pair = convert_pair_of(contents);
      return 0;
    case DbgPrim_Float:
      source->source_class = Floating;
      source->real = widened(contents[0]);
      return 0;
    case DbgPrim_Double:
    case DbgPrim_LongDouble:
      source->source_class = Floating;
      source->real = convert_pair_of(contents);
      return 0;
    case DbgPrim_ComplexFloat:
      source->source_class = Floating;
      source->complex = true;
      // A complex float packs its two singles into words 0 and 1, whereas a complex double takes
      // all four words, two for each part.
      source->real = widened(contents[0]);
      source->imaginary = widened(contents[1]);
      return 0;
    case DbgPrim_ComplexDouble:
      source->source_class = Floating;
      source->complex = true;
      source->real = convert_pair_of(contents);
      source->imaginary = convert_pair_of(contents + 2);
      return 0;
    case DbgPrim_String:
      source->source_class = Text;
      source->text = dbg_contents_text(contents);
      return 0;
    default: return ErrMess_Type;
  }
}

// The source's sign decides the upper word: 0xFFFFFFFF widens to -1 from Signed32 but to
// 4294967295 from Unsigned32. A complex source contributes its real part only.
int to_64bit(const Source &source, uint32_t *out) {
  Dbg_Int64 pair = {};
  switch (source.source_class) {
    case Signed64:
    case Unsigned64: pair = source.pair; break;
    case Signed32: int64_from_int32(&pair, int32_t(source.word)); break;
    case Unsigned32: uint64_from_uint32(&pair, source.word); break;
    case Floating: softfp_double_to_int64(&pair, &source.real); break;
    case Text: return ErrMess_Type;
  }
  store_pair(pair, out);
  return 0;
}

// A 64-bit source keeps its low word, so 0x100000005 becomes 5. Narrow destination codes are not
// cut down here: 300 converted for DbgPrim_Char still leaves 300 in out[0].
int to_32bit(const Source &source, uint32_t *out) {
  switch (source.source_class) {
    case Signed64:
    case Unsigned64: out[0] = source.pair.lo; return 0;
    case Signed32:
    case Unsigned32: out[0] = source.word; return 0;
    case Floating: {
      int32_t saturated = 0;
      softfp_double_to_int32(&saturated, &source.real);
      out[0] = uint32_t(saturated);
      return 0;
    }
    case Text: return ErrMess_Type;
  }
  return ErrMess_Type;
}

// The result is a double even for DbgPrim_Float, so out[0] alone is not a single. Signed and
// unsigned sources need separate conversions: the word 0xFFFFFFFF is -1.0 or 4294967295.0.
int to_double(const Source &source, uint32_t *out) {
  Dbg_Int64 real = {};
  switch (source.source_class) {
    case Signed64: softfp_int64_to_double(&real, &source.pair); break;
    case Unsigned64: softfp_uint64_to_double(&real, &source.pair); break;
    case Signed32: {
      int32_t value = int32_t(source.word);
      softfp_int32_to_double(&real, &value);
      break;
    }
    case Unsigned32: softfp_uint32_to_double(&real, &source.word); break;
    case Floating: real = source.real; break;
    case Text: return ErrMess_Type;
  }
  store_pair(real, out);
  return 0;
}

}  // namespace

// Takes the source apart by its own code, then picks the conversion by the destination code. The
// caller must provide four words in out.
int dbg_convert_immediate(const Dbg_ImmediateValue *immediate, uint32_t code, uint32_t *out) {
  // Clearing first leaves unused words zero, and all four zero on an error. It also runs before
  // the source is read, so out must not be the immediate's own contents.
  for (int k = 0; k < 4; ++k) out[k] = 0;
  Source source;
  int result = take_apart(*immediate, &source);
  if (result != 0) return result;
  switch (code) {
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong: return to_64bit(source, out);
    case DbgPrim_Void:
    case DbgPrim_Bool:
    case DbgPrim_SignedChar:
    case DbgPrim_Short:
    case DbgPrim_Int:
    case DbgPrim_Char:
    case DbgPrim_UnsignedShort:
    case DbgPrim_UnsignedInt: return to_32bit(source, out);
    case DbgPrim_Float:
    case DbgPrim_Double:
    case DbgPrim_LongDouble: return to_double(source, out);
    case DbgPrim_ComplexFloat:
    case DbgPrim_ComplexDouble:
      result = to_double(source, out);
      // A source that is not complex leaves out[2..3] cleared, which is an imaginary part of 0.0.
      if (result == 0 && source.complex) store_pair(source.imaginary, out + 2);
      return result;
    case DbgPrim_String:
      if (source.source_class != Text) return ErrMess_Type;
      dbg_set_contents_text(out, source.text);
      return 0;
    default: return ErrMess_Type;
  }
}

int dbg_store_code(const Dbg_TypeSpec *given, uint32_t *code) {
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, given);
  // Pointer depth is tested before the sort because a pointer to double may also have the
  // primitive sort; it must store as one unsigned word, not as a double.
  if (type.pointer_depth != 0) {
    *code = DbgPrim_UnsignedInt;
    return 0;
  }
  if (type.sort == DbgSort_Primitive) {
    *code = uint32_t(type.detail);
    return 0;
  }
  if (type.sort == DbgSort_Enumeration) {
    const DbgEnumerationRecord *record = static_cast<const DbgEnumerationRecord *>(dbg_type_record(type));
    // An enumeration without a record has no base code to store as, so it is refused and the
    // output is left unwritten, as for arrays, aggregates and bit fields.
    if (!record) return ErrMess_Type;
    *code = uint32_t(record->base_code);
    return 0;
  }
  return ErrMess_Type;
}
