// The names and operand kinds of the call-frame instructions 0x00 to 0x0E,
// for the unwinder's trace.
#include "dwarf2_frame.h"

// Gives the trace a printable name for each call-frame instruction whose high two bits are 00. The
// opcode itself is the index, so the rows must stay in opcode order: 0x0C picks DW_CFA_def_cfa.
// trace_step checks the opcode against DbgCfa_NamedOpcodes before it indexes, and prints a larger
// one as unknown.
const DbgCfaOpName kDwarf2CfaOpNames[DbgCfa_NamedOpcodes] = {
    {"DW_CFA_nop", DbgCfaOperand_None, DbgCfaOperand_None},
    {"DW_CFA_set_loc", DbgCfaOperand_Address, DbgCfaOperand_None},
    {"DW_CFA_advance_loc1", DbgCfaOperand_Byte, DbgCfaOperand_None},
    {"DW_CFA_advance_loc2", DbgCfaOperand_Half, DbgCfaOperand_None},
    {"DW_CFA_advance_loc4", DbgCfaOperand_Word, DbgCfaOperand_None},
    {"DW_CFA_offset_extended", DbgCfaOperand_Uleb, DbgCfaOperand_ScaledUleb},
    {"DW_CFA_restore_extended", DbgCfaOperand_Uleb, DbgCfaOperand_None},
    {"DW_CFA_undefined", DbgCfaOperand_Uleb, DbgCfaOperand_None},
    {"DW_CFA_same_value", DbgCfaOperand_Uleb, DbgCfaOperand_None},
    {"DW_CFA_register", DbgCfaOperand_Uleb, DbgCfaOperand_Uleb},
    {"DW_CFA_remember_state", DbgCfaOperand_None, DbgCfaOperand_None},
    {"DW_CFA_restore_state", DbgCfaOperand_None, DbgCfaOperand_None},
    {"DW_CFA_def_cfa", DbgCfaOperand_Uleb, DbgCfaOperand_ScaledUleb},
    {"DW_CFA_def_cfa_register", DbgCfaOperand_Uleb, DbgCfaOperand_None},
    {"DW_CFA_def_cfa_offset", DbgCfaOperand_ScaledUleb, DbgCfaOperand_None},
};
