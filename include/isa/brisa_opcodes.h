// The Brisa bytecodes, one row per opcode byte: the mnemonic the
// disassembler prints and the assembler reads, the instruction's length in
// bytes, and how the simulator's Brisa stage translates it.  The
// disassembler, the test kit's assembler and the stage's translation all take
// their rows from this one table.
//
// The names and lengths are those of the published bytecode set (0x00-0xC9,
// with 0xBA "xxxunusedxxx"), "breakpoint" at 0xCA, the quick forms at
// 0xCB-0xDF and "Undefined" for the bytes without a name.  The stage
// translates the byte 0xFF (named "Undefined") into a BKPT and sends 0xCA to
// its software handler like every bytecode it does not translate.
#ifndef QOR_ISA_BRISA_OPCODES_H
#define QOR_ISA_BRISA_OPCODES_H

#include <stdint.h>

#include "conditions.h"

namespace isa::brisa {

// The opcodes the decoders treat on their own.
enum Opcode : uint8_t {
  OpcodeIinc = 0x84,
  OpcodeTableswitch = 0xAA,
  OpcodeLookupswitch = 0xAB,
  OpcodeUnused = 0xBA,
  OpcodeWide = 0xC4,
  OpcodeFirstConfigurable = 0xCB,  // 0xCB-0xFD: the configurable bytecodes of the stage
  OpcodeLastConfigurable = 0xFD
};

// The length of the two switches, which follows from their operands.
constexpr uint8_t kVariableLength = 0xFF;

// How the stage translates a bytecode.
enum class Action : uint8_t {
  software,     // always into the entry of its software handler
  translated,   // into its instruction sequence
  array,        // into its sequence, or its software handler while arrays are in software
  configurable  // into the operation its map slot names, or its software handler
};

// The instruction sequence of a translated bytecode.  Bytecodes that share a
// sequence differ in the row's parameter: the constant or local-variable
// number (iconst_n, load_n, store_n) or the branch condition (the ifs).
enum class Sequence : uint8_t {
  none,
  nop,
  const_n,
  iconst_m1,
  fconst_1,
  fconst_2,
  lconst_n,
  dconst_0,
  bipush,
  sipush,
  load,
  long_load,
  load_0,
  load_n,
  long_load_n,
  store,
  long_store,
  store_0,
  store_n,
  long_store_n,
  iaload,
  laload,
  baload,
  caload,
  saload,
  iastore,
  lastore,
  bastore,
  castore,
  pop,
  pop2,
  dup,
  dup_x1,
  dup_x2,
  dup2,
  dup2_x1,
  dup2_x2,
  swap,
  iadd,
  ladd,
  isub,
  lsub,
  imul,
  lmul,
  ineg,
  lneg,
  fneg,
  ishl,
  ishr,
  iushr,
  iand,
  land,
  ior,
  lor,
  ixor,
  lxor,
  iinc,
  i2l,
  l2i,
  i2b,
  i2c,
  i2s,
  lcmp,
  if_zero,
  if_compare,
  go_to,
  jsr,
  ret,
  arraylength,
  breakpoint
};

struct OpcodeRow {
  const char *mnemonic;
  uint8_t length;  // bytes with the opcode, or kVariableLength
  Action action;
  Sequence sequence;  // of Action::translated and Action::array
  uint8_t parameter;  // a number or a condition (Condition) the sequence places
};

namespace detail {

constexpr OpcodeRow software(const char *mnemonic, uint8_t length) {
  return {mnemonic, length, Action::software, Sequence::none, 0};
}
constexpr OpcodeRow translated(const char *mnemonic, uint8_t length, Sequence sequence, uint8_t parameter = 0) {
  return {mnemonic, length, Action::translated, sequence, parameter};
}
constexpr OpcodeRow array(const char *mnemonic, uint8_t length, Sequence sequence) {
  return {mnemonic, length, Action::array, sequence, 0};
}
constexpr OpcodeRow configurable(const char *mnemonic, uint8_t length) {
  return {mnemonic, length, Action::configurable, Sequence::none, 0};
}

}  // namespace detail

// clang-format off
inline constexpr OpcodeRow kOpcodes[256] = {
    /* 0x00 */ detail::translated("nop", 1, Sequence::nop),
    /* 0x01 */ detail::translated("aconst_null", 1, Sequence::const_n),
    /* 0x02 */ detail::translated("iconst_m1", 1, Sequence::iconst_m1),
    /* 0x03 */ detail::translated("iconst_0", 1, Sequence::const_n),
    /* 0x04 */ detail::translated("iconst_1", 1, Sequence::const_n, 1),
    /* 0x05 */ detail::translated("iconst_2", 1, Sequence::const_n, 2),
    /* 0x06 */ detail::translated("iconst_3", 1, Sequence::const_n, 3),
    /* 0x07 */ detail::translated("iconst_4", 1, Sequence::const_n, 4),
    /* 0x08 */ detail::translated("iconst_5", 1, Sequence::const_n, 5),
    /* 0x09 */ detail::translated("lconst_0", 1, Sequence::lconst_n),
    /* 0x0A */ detail::translated("lconst_1", 1, Sequence::lconst_n, 1),
    /* 0x0B */ detail::translated("fconst_0", 1, Sequence::const_n),
    /* 0x0C */ detail::translated("fconst_1", 1, Sequence::fconst_1),
    /* 0x0D */ detail::translated("fconst_2", 1, Sequence::fconst_2),
    /* 0x0E */ detail::translated("dconst_0", 1, Sequence::dconst_0),
    /* 0x0F */ detail::software("dconst_1", 1),
    /* 0x10 */ detail::translated("bipush", 2, Sequence::bipush),
    /* 0x11 */ detail::translated("sipush", 3, Sequence::sipush),
    /* 0x12 */ detail::software("ldc", 2),
    /* 0x13 */ detail::software("ldc_w", 3),
    /* 0x14 */ detail::software("ldc2_w", 3),
    /* 0x15 */ detail::translated("iload", 2, Sequence::load),
    /* 0x16 */ detail::translated("lload", 2, Sequence::long_load),
    /* 0x17 */ detail::translated("fload", 2, Sequence::load),
    /* 0x18 */ detail::translated("dload", 2, Sequence::long_load),
    /* 0x19 */ detail::translated("aload", 2, Sequence::load),
    /* 0x1A */ detail::translated("iload_0", 1, Sequence::load_0),
    /* 0x1B */ detail::translated("iload_1", 1, Sequence::load_n, 1),
    /* 0x1C */ detail::translated("iload_2", 1, Sequence::load_n, 2),
    /* 0x1D */ detail::translated("iload_3", 1, Sequence::load_n, 3),
    /* 0x1E */ detail::translated("lload_0", 1, Sequence::long_load_n),
    /* 0x1F */ detail::translated("lload_1", 1, Sequence::long_load_n, 1),
    /* 0x20 */ detail::translated("lload_2", 1, Sequence::long_load_n, 2),
    /* 0x21 */ detail::translated("lload_3", 1, Sequence::long_load_n, 3),
    /* 0x22 */ detail::translated("fload_0", 1, Sequence::load_0),
    /* 0x23 */ detail::translated("fload_1", 1, Sequence::load_n, 1),
    /* 0x24 */ detail::translated("fload_2", 1, Sequence::load_n, 2),
    /* 0x25 */ detail::translated("fload_3", 1, Sequence::load_n, 3),
    /* 0x26 */ detail::translated("dload_0", 1, Sequence::long_load_n),
    /* 0x27 */ detail::translated("dload_1", 1, Sequence::long_load_n, 1),
    /* 0x28 */ detail::translated("dload_2", 1, Sequence::long_load_n, 2),
    /* 0x29 */ detail::translated("dload_3", 1, Sequence::long_load_n, 3),
    /* 0x2A */ detail::translated("aload_0", 1, Sequence::load_0),
    /* 0x2B */ detail::translated("aload_1", 1, Sequence::load_n, 1),
    /* 0x2C */ detail::translated("aload_2", 1, Sequence::load_n, 2),
    /* 0x2D */ detail::translated("aload_3", 1, Sequence::load_n, 3),
    /* 0x2E */ detail::array("iaload", 1, Sequence::iaload),
    /* 0x2F */ detail::array("laload", 1, Sequence::laload),
    /* 0x30 */ detail::array("faload", 1, Sequence::iaload),
    /* 0x31 */ detail::array("daload", 1, Sequence::laload),
    /* 0x32 */ detail::array("aaload", 1, Sequence::iaload),
    /* 0x33 */ detail::array("baload", 1, Sequence::baload),
    /* 0x34 */ detail::array("caload", 1, Sequence::caload),
    /* 0x35 */ detail::array("saload", 1, Sequence::saload),
    /* 0x36 */ detail::translated("istore", 2, Sequence::store),
    /* 0x37 */ detail::translated("lstore", 2, Sequence::long_store),
    /* 0x38 */ detail::translated("fstore", 2, Sequence::store),
    /* 0x39 */ detail::translated("dstore", 2, Sequence::long_store),
    /* 0x3A */ detail::translated("astore", 2, Sequence::store),
    /* 0x3B */ detail::translated("istore_0", 1, Sequence::store_0),
    /* 0x3C */ detail::translated("istore_1", 1, Sequence::store_n, 1),
    /* 0x3D */ detail::translated("istore_2", 1, Sequence::store_n, 2),
    /* 0x3E */ detail::translated("istore_3", 1, Sequence::store_n, 3),
    /* 0x3F */ detail::translated("lstore_0", 1, Sequence::long_store_n),
    /* 0x40 */ detail::translated("lstore_1", 1, Sequence::long_store_n, 1),
    /* 0x41 */ detail::translated("lstore_2", 1, Sequence::long_store_n, 2),
    /* 0x42 */ detail::translated("lstore_3", 1, Sequence::long_store_n, 3),
    /* 0x43 */ detail::translated("fstore_0", 1, Sequence::store_0),
    /* 0x44 */ detail::translated("fstore_1", 1, Sequence::store_n, 1),
    /* 0x45 */ detail::translated("fstore_2", 1, Sequence::store_n, 2),
    /* 0x46 */ detail::translated("fstore_3", 1, Sequence::store_n, 3),
    /* 0x47 */ detail::translated("dstore_0", 1, Sequence::long_store_n),
    /* 0x48 */ detail::translated("dstore_1", 1, Sequence::long_store_n, 1),
    /* 0x49 */ detail::translated("dstore_2", 1, Sequence::long_store_n, 2),
    /* 0x4A */ detail::translated("dstore_3", 1, Sequence::long_store_n, 3),
    /* 0x4B */ detail::translated("astore_0", 1, Sequence::store_0),
    /* 0x4C */ detail::translated("astore_1", 1, Sequence::store_n, 1),
    /* 0x4D */ detail::translated("astore_2", 1, Sequence::store_n, 2),
    /* 0x4E */ detail::translated("astore_3", 1, Sequence::store_n, 3),
    /* 0x4F */ detail::array("iastore", 1, Sequence::iastore),
    /* 0x50 */ detail::array("lastore", 1, Sequence::lastore),
    /* 0x51 */ detail::array("fastore", 1, Sequence::iastore),
    /* 0x52 */ detail::array("dastore", 1, Sequence::lastore),
    /* 0x53 */ detail::software("aastore", 1),
    /* 0x54 */ detail::array("bastore", 1, Sequence::bastore),
    /* 0x55 */ detail::array("castore", 1, Sequence::castore),
    /* 0x56 */ detail::array("sastore", 1, Sequence::castore),
    /* 0x57 */ detail::translated("pop", 1, Sequence::pop),
    /* 0x58 */ detail::translated("pop2", 1, Sequence::pop2),
    /* 0x59 */ detail::translated("dup", 1, Sequence::dup),
    /* 0x5A */ detail::translated("dup_x1", 1, Sequence::dup_x1),
    /* 0x5B */ detail::translated("dup_x2", 1, Sequence::dup_x2),
    /* 0x5C */ detail::translated("dup2", 1, Sequence::dup2),
    /* 0x5D */ detail::translated("dup2_x1", 1, Sequence::dup2_x1),
    /* 0x5E */ detail::translated("dup2_x2", 1, Sequence::dup2_x2),
    /* 0x5F */ detail::translated("swap", 1, Sequence::swap),
    /* 0x60 */ detail::translated("iadd", 1, Sequence::iadd),
    /* 0x61 */ detail::translated("ladd", 1, Sequence::ladd),
    /* 0x62 */ detail::software("fadd", 1),
    /* 0x63 */ detail::software("dadd", 1),
    /* 0x64 */ detail::translated("isub", 1, Sequence::isub),
    /* 0x65 */ detail::translated("lsub", 1, Sequence::lsub),
    /* 0x66 */ detail::software("fsub", 1),
    /* 0x67 */ detail::software("dsub", 1),
    /* 0x68 */ detail::translated("imul", 1, Sequence::imul),
    /* 0x69 */ detail::translated("lmul", 1, Sequence::lmul),
    /* 0x6A */ detail::software("fmul", 1),
    /* 0x6B */ detail::software("dmul", 1),
    /* 0x6C */ detail::software("idiv", 1),
    /* 0x6D */ detail::software("ldiv", 1),
    /* 0x6E */ detail::software("fdiv", 1),
    /* 0x6F */ detail::software("ddiv", 1),
    /* 0x70 */ detail::software("irem", 1),
    /* 0x71 */ detail::software("lrem", 1),
    /* 0x72 */ detail::software("frem", 1),
    /* 0x73 */ detail::software("drem", 1),
    /* 0x74 */ detail::translated("ineg", 1, Sequence::ineg),
    /* 0x75 */ detail::translated("lneg", 1, Sequence::lneg),
    /* 0x76 */ detail::translated("fneg", 1, Sequence::fneg),
    /* 0x77 */ detail::software("dneg", 1),
    /* 0x78 */ detail::translated("ishl", 1, Sequence::ishl),
    /* 0x79 */ detail::software("lshl", 1),
    /* 0x7A */ detail::translated("ishr", 1, Sequence::ishr),
    /* 0x7B */ detail::software("lshr", 1),
    /* 0x7C */ detail::translated("iushr", 1, Sequence::iushr),
    /* 0x7D */ detail::software("lushr", 1),
    /* 0x7E */ detail::translated("iand", 1, Sequence::iand),
    /* 0x7F */ detail::translated("land", 1, Sequence::land),
    /* 0x80 */ detail::translated("ior", 1, Sequence::ior),
    /* 0x81 */ detail::translated("lor", 1, Sequence::lor),
    /* 0x82 */ detail::translated("ixor", 1, Sequence::ixor),
    /* 0x83 */ detail::translated("lxor", 1, Sequence::lxor),
    /* 0x84 */ detail::translated("iinc", 3, Sequence::iinc),
    /* 0x85 */ detail::translated("i2l", 1, Sequence::i2l),
    /* 0x86 */ detail::software("i2f", 1),
    /* 0x87 */ detail::software("i2d", 1),
    /* 0x88 */ detail::translated("l2i", 1, Sequence::l2i),
    /* 0x89 */ detail::software("l2f", 1),
    /* 0x8A */ detail::software("l2d", 1),
    /* 0x8B */ detail::software("f2i", 1),
    /* 0x8C */ detail::software("f2l", 1),
    /* 0x8D */ detail::software("f2d", 1),
    /* 0x8E */ detail::software("d2i", 1),
    /* 0x8F */ detail::software("d2l", 1),
    /* 0x90 */ detail::software("d2f", 1),
    /* 0x91 */ detail::translated("i2b", 1, Sequence::i2b),
    /* 0x92 */ detail::translated("i2c", 1, Sequence::i2c),
    /* 0x93 */ detail::translated("i2s", 1, Sequence::i2s),
    /* 0x94 */ detail::translated("lcmp", 1, Sequence::lcmp),
    /* 0x95 */ detail::software("fcmpl", 1),
    /* 0x96 */ detail::software("fcmpg", 1),
    /* 0x97 */ detail::software("dcmpl", 1),
    /* 0x98 */ detail::software("dcmpg", 1),
    /* 0x99 */ detail::translated("ifeq", 3, Sequence::if_zero, ConditionEQ),
    /* 0x9A */ detail::translated("ifne", 3, Sequence::if_zero, ConditionNE),
    /* 0x9B */ detail::translated("iflt", 3, Sequence::if_zero, ConditionLT),
    /* 0x9C */ detail::translated("ifge", 3, Sequence::if_zero, ConditionGE),
    /* 0x9D */ detail::translated("ifgt", 3, Sequence::if_zero, ConditionGT),
    /* 0x9E */ detail::translated("ifle", 3, Sequence::if_zero, ConditionLE),
    /* 0x9F */ detail::translated("if_icmpeq", 3, Sequence::if_compare, ConditionEQ),
    /* 0xA0 */ detail::translated("if_icmpne", 3, Sequence::if_compare, ConditionNE),
    /* 0xA1 */ detail::translated("if_icmplt", 3, Sequence::if_compare, ConditionLT),
    /* 0xA2 */ detail::translated("if_icmpge", 3, Sequence::if_compare, ConditionGE),
    /* 0xA3 */ detail::translated("if_icmpgt", 3, Sequence::if_compare, ConditionGT),
    /* 0xA4 */ detail::translated("if_icmple", 3, Sequence::if_compare, ConditionLE),
    /* 0xA5 */ detail::translated("if_acmpeq", 3, Sequence::if_compare, ConditionEQ),
    /* 0xA6 */ detail::translated("if_acmpne", 3, Sequence::if_compare, ConditionNE),
    /* 0xA7 */ detail::translated("goto", 3, Sequence::go_to),
    /* 0xA8 */ detail::translated("jsr", 3, Sequence::jsr),
    /* 0xA9 */ detail::translated("ret", 2, Sequence::ret),
    /* 0xAA */ detail::software("tableswitch", kVariableLength),
    /* 0xAB */ detail::software("lookupswitch", kVariableLength),
    /* 0xAC */ detail::software("ireturn", 1),
    /* 0xAD */ detail::software("lreturn", 1),
    /* 0xAE */ detail::software("freturn", 1),
    /* 0xAF */ detail::software("dreturn", 1),
    /* 0xB0 */ detail::software("areturn", 1),
    /* 0xB1 */ detail::software("return", 1),
    /* 0xB2 */ detail::software("getstatic", 3),
    /* 0xB3 */ detail::software("putstatic", 3),
    /* 0xB4 */ detail::software("getfield", 3),
    /* 0xB5 */ detail::software("putfield", 3),
    /* 0xB6 */ detail::software("invokevirtual", 3),
    /* 0xB7 */ detail::software("invokespecial", 3),
    /* 0xB8 */ detail::software("invokestatic", 3),
    /* 0xB9 */ detail::software("invokeinterface", 5),
    /* 0xBA */ detail::software("xxxunusedxxx", 1),
    /* 0xBB */ detail::software("new", 3),
    /* 0xBC */ detail::software("newarray", 2),
    /* 0xBD */ detail::software("anewarray", 3),
    /* 0xBE */ detail::array("arraylength", 1, Sequence::arraylength),
    /* 0xBF */ detail::software("athrow", 1),
    /* 0xC0 */ detail::software("checkcast", 3),
    /* 0xC1 */ detail::software("instanceof", 3),
    /* 0xC2 */ detail::software("monitorenter", 1),
    /* 0xC3 */ detail::software("monitorexit", 1),
    /* 0xC4 */ detail::software("wide", 4),
    /* 0xC5 */ detail::software("multianewarray", 4),
    /* 0xC6 */ detail::translated("ifnull", 3, Sequence::if_zero, ConditionEQ),
    /* 0xC7 */ detail::translated("ifnonnull", 3, Sequence::if_zero, ConditionNE),
    /* 0xC8 */ detail::software("goto_w", 5),
    /* 0xC9 */ detail::software("jsr_w", 5),
    /* 0xCA */ detail::software("breakpoint", 1),
    /* 0xCB */ detail::configurable("getfield_quick [kvm]", 3),
    /* 0xCC */ detail::configurable("getfieldp_quick [kvm]", 3),
    /* 0xCD */ detail::configurable("getfield2_quick [kvm]", 3),
    /* 0xCE */ detail::configurable("putfield_quick [kvm]", 3),
    /* 0xCF */ detail::configurable("putfield2_quick [kvm]", 3),
    /* 0xD0 */ detail::configurable("getstatic_quick [kvm]", 3),
    /* 0xD1 */ detail::configurable("getstaticp_quick [kvm]", 3),
    /* 0xD2 */ detail::configurable("getstatic2_quick [kvm]", 3),
    /* 0xD3 */ detail::configurable("putstatic_quick [kvm]", 3),
    /* 0xD4 */ detail::configurable("putstatic2_quick", 3),
    /* 0xD5 */ detail::configurable("Undefined", 1),
    /* 0xD6 */ detail::configurable("invokevirtual_quick [kvm]", 3),
    /* 0xD7 */ detail::configurable("invokespecial_quick [kvm]", 3),
    /* 0xD8 */ detail::configurable("invokestatic_quick [kvm]", 3),
    /* 0xD9 */ detail::configurable("invokeinterface_quick [kvm]", 5),
    /* 0xDA */ detail::configurable("new_quick [kvm]", 3),
    /* 0xDB */ detail::configurable("anewarray_quick [kvm]", 3),
    /* 0xDC */ detail::configurable("multianewarray_quick [kvm]", 4),
    /* 0xDD */ detail::configurable("checkcast_quick [kvm]", 3),
    /* 0xDE */ detail::configurable("instanceof_quick [kvm]", 3),
    /* 0xDF */ detail::configurable("customcode [kvm]", 1),
    /* 0xE0 */ detail::configurable("Undefined", 1),
    /* 0xE1 */ detail::configurable("Undefined", 1),
    /* 0xE2 */ detail::configurable("Undefined", 1),
    /* 0xE3 */ detail::configurable("Undefined", 1),
    /* 0xE4 */ detail::configurable("Undefined", 1),
    /* 0xE5 */ detail::configurable("Undefined", 1),
    /* 0xE6 */ detail::configurable("Undefined", 1),
    /* 0xE7 */ detail::configurable("Undefined", 1),
    /* 0xE8 */ detail::configurable("Undefined", 1),
    /* 0xE9 */ detail::configurable("Undefined", 1),
    /* 0xEA */ detail::configurable("Undefined", 1),
    /* 0xEB */ detail::configurable("Undefined", 1),
    /* 0xEC */ detail::configurable("Undefined", 1),
    /* 0xED */ detail::configurable("Undefined", 1),
    /* 0xEE */ detail::configurable("Undefined", 1),
    /* 0xEF */ detail::configurable("Undefined", 1),
    /* 0xF0 */ detail::configurable("Undefined", 1),
    /* 0xF1 */ detail::configurable("Undefined", 1),
    /* 0xF2 */ detail::configurable("Undefined", 1),
    /* 0xF3 */ detail::configurable("Undefined", 1),
    /* 0xF4 */ detail::configurable("Undefined", 1),
    /* 0xF5 */ detail::configurable("Undefined", 1),
    /* 0xF6 */ detail::configurable("Undefined", 1),
    /* 0xF7 */ detail::configurable("Undefined", 1),
    /* 0xF8 */ detail::configurable("Undefined", 1),
    /* 0xF9 */ detail::configurable("Undefined", 1),
    /* 0xFA */ detail::configurable("Undefined", 1),
    /* 0xFB */ detail::configurable("Undefined", 1),
    /* 0xFC */ detail::configurable("Undefined", 1),
    /* 0xFD */ detail::configurable("Undefined", 1),
    /* 0xFE */ detail::software("Undefined", 1),
    /* 0xFF */ detail::translated("Undefined", 1, Sequence::breakpoint),
};
// clang-format on

// The instructions wide may widen: the local-variable loads and stores, ret and iinc.
constexpr bool widenable(uint32_t opcode) {
  return (opcode >= 0x15 && opcode <= 0x19) || (opcode >= 0x36 && opcode <= 0x3A) || opcode == 0xA9 ||
         opcode == OpcodeIinc;
}

}  // namespace isa::brisa

#endif  // QOR_ISA_BRISA_OPCODES_H
