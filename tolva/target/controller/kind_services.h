// What the module kinds and the instruction listing ask of the symbol tables,
// images, environments, stack frames and values.  The service list installs
// those areas' procedures; a procedure not installed means that nothing is
// known.
#ifndef TOLVA_KIND_SERVICES_H
#define TOLVA_KIND_SERVICES_H

#include <stdint.h>

#include "regfmt.h"
#include "target_records.h"

struct Dbg_SymTable;
struct Dbg_Environment;

// What the low-level symbols of a table tell of an address.
struct DbgCodeKind {
  int32_t width;  // 4 Qor code, 2 Lisk code, the natural width of data, 0 unknown
  int32_t data;   // 1 when the address holds data
};

// The position of an address relative to the nearest named low-level symbol
// at or below it.
struct DbgAddressName {
  const char *name;  // null when there is none
  int32_t offset;    // the address less the symbol's address
};

// The entry description of a loaded image.
struct DbgImageEntry {
  int32_t has_entry;
  uint32_t entry;
  int32_t address_width;  // 32, or 26 for an image of the 26-bit address mode
};

// The frame an environment describes.
struct DbgEnvironmentFrame {
  uint32_t address;        // the frame's pc
  uint32_t frame_address;  // its canonical frame address, 0 when not known
};

// How a register variable is read and written: as a register, or through an
// accessor that reads the core's register block and writes the register of
// the current mode.  The pc and the status registers take the accessor: the
// status registers' numbers (16, 17) are also the first floating-point
// registers' numbers, which a plain register variable would read.
enum { DbgRegisterVariable_Register = 0, DbgRegisterVariable_Accessor = 1 };

// One register variable to enter into a processor's symbol table.
struct DbgRegisterVariable {
  const char *name;
  int32_t number;             // register number
  int32_t type_code;          // primitive code: 8 unsigned int, 10 float, 11 double
  int32_t access;             // DbgRegisterVariable_
  Dbg_RegFormatProc *format;  // print procedure, or null
  const void *format_arg;
};

struct DbgKindServices {
  // Low-level symbols.
  int (*code_kind_at)(Dbg_SymTable *table, uint32_t address, DbgCodeKind *out);
  int (*address_name)(DbgProcessorState *state, uint32_t address, DbgAddressName *out);
  int (*lisk_code_at)(DbgProcessorState *state, uint32_t address, int *lisk);
  // Images.
  int (*image_entry)(Dbg_SymTable *table, DbgImageEntry *out);
  // Declarations and values.
  int (*declare_register_variable)(DbgProcessorState *state, const DbgRegisterVariable *variable);
  // Start-up: every device declares its registers, then the base type names
  // go into the processor's "#" table.
  int (*enter_base_types)(DbgProcessorState *state);
  int (*type_size)(const void *type, uint32_t *size);
  // Environments and stack frames.
  void (*set_current_environment)(DbgProcessorState *state, uint32_t pc);
  int (*current_stack_base)(DbgProcessorState *state, uint32_t *base);
  int (*environment_frame)(const Dbg_Environment *environment, DbgEnvironmentFrame *out);
  uint32_t (*saved_register_address)(DbgProcessorState *state, int register_number, uint32_t frame_address);
  int (*set_temp_break)(DbgProcessorState *state, uint32_t address, int lisk, DbgStepOutBreak *out);
};

// Installs the procedures (copied); null installs none.
void dbg_install_kind_services(const DbgKindServices *services);
// The installed procedures; every field may be null.
const DbgKindServices *dbg_kind_services();

#endif
