// The central records of the toolbox: the controller of one agent, its tasks
// and their processor states (one per agent module), the operation slots a
// module kind fills, and the words the rest of the toolbox reads from them.
// Every layer above base reads them, so they are records only (with the
// accessors of the words other threads touch).
#ifndef TOLVA_TARGET_RECORDS_H
#define TOLVA_TARGET_RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "capabilities_records.h"
#include "calls_records.h"
#include "containers.h"
#include "dbg_callback.h"
#include "decls_records.h"
#include "env_records.h"
#include "error_records.h"
#include "exec_records.h"
#include "expressions_records.h"
#include "frames_records.h"
#include "hostif.h"
#include "memory_records.h"
#include "points_records.h"
#include "rdi.h"
#include "rdi_records.h"
#include "sources_records.h"
#include "symtab_records.h"
#include "tolva/symbols.h"
#include "toolconf.h"
#include "variables_records.h"

struct DbgController;
struct DbgTask;
struct DbgProcessorState;
struct DbgMemRegion;
struct DbgProfile;
struct Dbg_Environment;
struct RegisterDescriptor;
struct Dbg_ModeDesc;

extern "C" {

// The client's literal-pool query: 0 refuses a breakpoint at the address.
typedef int DbgLitPoolProc(DbgProcessorState *state, uint32_t address);
// The client's byte-order-change procedure: (new order, its argument).
typedef void DbgByteOrderProc(int order, void *arg);
// The client's yield procedure, called once per stop.
typedef void DbgYieldProc(void *arg);

}  // extern "C"

// Target byte orders.
enum DbgByteOrder { DbgOrder_Little = 0, DbgOrder_Big = 1, DbgOrder_Unknown = 2 };

// Device types (Dbg_DeviceType) and program states (DbgState_) are public:
// tolva/records.h.

// Feature bits of a processor state, set by the capability reading.
enum DbgFeature : uint32_t {
  DbgFeature_Configs = 0x1,
  DbgFeature_Semihosting = 0x2,
  DbgFeature_CoproDescriptions = 0x4,
  DbgFeature_Floemark = 0x8,
  DbgFeature_MemoryMap = 0x10,
  DbgFeature_Clock = 0x20,
  DbgFeature_SwiNumbers = 0x40,
  DbgFeature_ImageNotify = 0x80,
  DbgFeature_GatedNotice = 0x100,
  DbgFeature_FeatureProbe = 0x200,
  DbgFeature_SystemDescription = 0x400,
  DbgFeature_DebugRecordWord8 = 0x800,
  DbgFeature_DebugRecordWord9 = 0x1000
};

// Capability-word bits (the RDIInfo_Target answer).
enum : uint32_t {
  DbgCapability_DownloadBlockSize = 0x1000,  // asked of the agent: Info 0x187 is offered
  DbgCapability_LoadAgent = 0x800,           // the module can take a new agent
  DbgCapability_NotSelectable = 0x80000,
  DbgCapability_NoStopMode = 0x100000,
  DbgCapability_NonStop = 0x200000
};

// Installed-vector flags.
enum { DbgVector_Registers = 0x1, DbgVector_FloatingPoint = 0x2, DbgVector_Stepping = 0x4 };

// ---- Operation slots ------------------------------------------------------

// The symbol procedure handed to a disassembler: (kind, value, address,
// size, record, text position, room at the position) -> the new text end; it
// writes at most room - 1 characters, and answers the position unchanged to
// decline.
typedef char *DbgDisasmSymbolProc(int kind, int32_t value, uint32_t address, int size, void *record, char *position,
                                  size_t room);

// The procedure fields through which the toolbox reaches everything that
// depends on the processor; a module kind's set-up fills them.  Slots 0-17
// and 49-55 are mandatory.
struct DbgOperationSlots {
  int (*disassemble)(DbgProcessorState *, uint32_t address, int form, const uint8_t *code, size_t code_size,
                     uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *symbols,
                     void *symbols_arg);                                                  // 0
  uint32_t (*current_pc)(DbgProcessorState *);                                            // 1
  uint32_t (*current_sp)(DbgProcessorState *);                                            // 2
  void (*set_sp)(DbgProcessorState *, uint32_t value);                                    // 3
  int (*in_live_stack)(DbgProcessorState *, uint32_t address);                            // 4
  int (*register_class)(int register_number);                                             // 5
  int (*instruction_size)(DbgProcessorState *);                                           // 6
  int (*refresh_registers)(DbgProcessorState *, int force);                               // 7
  int (*flush_registers)(DbgProcessorState *);                                            // 8
  void (*invalidate_registers)(DbgProcessorState *);                                      // 9
  int (*read_registers)(DbgProcessorState *, uint32_t *block, int mode, int block_mode);  // 10
  int (*write_register)(DbgProcessorState *, int number, const void *value, int mode);    // 11
  int (*write_current_register)(DbgProcessorState *, int number, const void *value);      // 12
  int (*string_to_mode)(DbgProcessorState *, const char *name);                           // 13
  int (*register_number)(DbgProcessorState *, const char *name, int mode);                // 14
  int (*current_mode)(DbgProcessorState *);                                               // 15
  int (*registers_of_mode)(DbgProcessorState *, const RegisterDescriptor **table, int *count, const char *view,
                           int mode, int current_mode);                       // 16
  int (*modes)(DbgProcessorState *, const Dbg_ModeDesc **table, int *count);  // 17
  int (*check_register_location)(DbgProcessorState *, void *target_location,
                                 const void *source_location);          // 18
  int (*declare_registers)(DbgProcessorState *);                        // 19
  int32_t first_result_register;                                        // 20 (a word)
  int (*fp_refresh)(DbgProcessorState *, int force);                    // 21
  int (*fp_flush)(DbgProcessorState *);                                 // 22
  void (*fp_invalidate)(DbgProcessorState *);                           // 23
  int (*fp_read_all)(DbgProcessorState *, void *block);                 // 24
  int (*fp_read)(DbgProcessorState *, int number, void *image);         // 25
  int (*fp_write)(DbgProcessorState *, int number, const void *image);  // 26
  int (*fp_registers)(DbgProcessorState *, const RegisterDescriptor **table, int *count,
                      const char *view);                                                             // 27
  int (*fp_result)(DbgProcessorState *, int value_class, void *image);                               // 28
  void (*fp_zero)(DbgProcessorState *, void *image);                                                 // 29
  int (*fp_store)(DbgProcessorState *, int value_class, uint32_t address, const void *image);        // 30
  int (*fp_load)(DbgProcessorState *, int value_class, uint32_t address, void *image);               // 31
  int (*fp_save_context)(DbgProcessorState *, void *record);                                         // 32
  int (*fp_restore_context)(DbgProcessorState *, const void *record);                                // 33
  void (*fp_default_control)(DbgProcessorState *);                                                   // 34
  int (*double_to_fp)(DbgProcessorState *, void *image, double value);                               // 35
  int (*fp_to_double)(DbgProcessorState *, double *value, const void *image);                        // 36
  int (*fp_equal)(DbgProcessorState *, const void *image1, const void *image2);                      // 37
  int (*fp_map_number)(DbgProcessorState *, int number);                                             // 38
  int (*fp_number_for_type)(DbgProcessorState *, const void *type, int number, int *ok);             // 39
  int (*unknown_kind_hook)(DbgProcessorState *, void *arg);                                          // 40
  int (*reload_coprocessors)(DbgProcessorState *);                                                   // 41
  int (*describe_coprocessor)(DbgProcessorState *, int coprocessor, const void *description);        // 42
  int (*describe_coprocessor_rdi)(DbgProcessorState *, int coprocessor, const void *description);    // 43
  int (*set_coprocessor_format)(DbgProcessorState *, int coprocessor, int reg, const void *format);  // 44
  int (*read_coprocessor)(DbgProcessorState *, int coprocessor, uint32_t *values);                   // 45
  int (*write_coprocessor)(DbgProcessorState *, int coprocessor, int reg, const uint32_t *value);    // 46
  int (*coprocessor_registers)(DbgProcessorState *, int coprocessor, const RegisterDescriptor **table,
                               int *count);                                     // 47
  int (*read_core_register)(DbgProcessorState *, uint32_t *value, int number);  // 49
  int (*sp_register_number)(DbgProcessorState *);                               // 50
  int (*write_frame_register)(DbgProcessorState *, Dbg_Environment *frame, int number,
                              const void *value);                                                    // 51
  int (*read_frame_register)(DbgProcessorState *, Dbg_Environment *frame, int number, void *value);  // 52
  int (*read_frame_fp_register)(DbgProcessorState *, Dbg_Environment *frame, int number,
                                void *image);  // 53
  int (*read_frame_register_as)(DbgProcessorState *, Dbg_Environment *frame, int number, int value_class,
                                void *value);                                                 // 54
  int (*return_position)(DbgProcessorState *, Dbg_Environment *frame, DbgStepOutBreak *out);  // 55
  int (*restore_after_call)(DbgProcessorState *, void *pending_call);                         // 56
  int (*prepare_execute)(DbgProcessorState *);                                                // 57
  int (*call_procedure)(DbgProcessorState *, uint32_t address, int return_kind, void *arguments, int instruction_set,
                        uint32_t stack_pointer);                                    // 58
  int (*finish_call)(DbgProcessorState *);                                          // 59
  int (*classify_stop)(DbgProcessorState *, int stop_code, RDI_PointHandle point);  // 60
  int (*predict_next_pc)(DbgProcessorState *, int step_over, uint32_t *address, int *code_kind,
                         int instruction_granularity);                  // 61
  int (*discard_calls)(DbgProcessorState *);                            // 62
  int (*return_to_frame)(DbgProcessorState *, Dbg_Environment *frame);  // 63
  // The controller's floating-point kind changed: the processor takes the
  // floating-point registers of the new kind (only a kind that offers a
  // choice fills it).
  int (*select_fp_registers)(DbgProcessorState *);
};

// A register location as check_register_location (slot 18) binds it: a
// register number (-1 while not bound) in a mode (255 the current mode).
struct DbgRegisterLocation {
  int32_t number;
  int32_t mode;
};

// ---- Processor state, task, controller ---------------------------------------

enum { DbgDeviceNameSize = 128 };

// The three central records hold the controller's own words; what an area
// keeps in them is one record of the area's own (declared in its
// *_records.h), named after the area.
struct DbgProcessorState {
  void *kind_data;        // owned by the module kind's data (freed with the state)
  size_t kind_data_size;  // its size, so that a task copy takes its own
  int32_t device_type;
  char name[DbgDeviceNameSize];
  uint32_t installed_vectors;
  DbgOperationSlots ops;

  DbgProcessorState *next;
  DbgTask *task;
  DbgController *controller;
  DbgProcessorState *parent;
  DbgProcessorState *first_child;
  DbgProcessorState *next_sibling;

  int32_t program_state;  // DbgProgramState
  int32_t executing;

  const RDI_ProcVec *rdi;
  RDI_ModuleHandle handle;
  ToolConf *config;
  const HostIF *hostif;
  int32_t init_status;  // the kept initialisation status

  DbgStateCapabilities capabilities;
  DbgStateCallLayer call_layer;
  DbgMemCache cache;
  DbgStateSymbols symbols;
  DbgStateFrames frames;
  DbgStateEnv env;
  DbgStatePoints points;
  DbgStateExec exec;
  DbgStateVariables variables;

  // Execution flags that Dbg_Stop writes, possibly from another thread (read
  // and written whole, see dbg_long_operation): a stop was asked for; and 1
  // while an image is loaded, cleared to abandon the load.
  int32_t stop_requested;
  int32_t long_operation;
};

struct DbgTask {
  DbgTask *next;
  DbgController *controller;
  DbgProcessorState *first_state;
  RDI_ThreadHandle thread;

  // Settings copied into every new task.
  uint32_t top_of_memory;
  DbgProcessorState *current_state;

  int32_t vector_catch;
  char *command_line;
  uint32_t download_block_size;

  DbgTaskPoints points;
  DbgTaskSymbols symbols;
  DbgTaskExec exec;
  DbgTaskCalls calls;
  DbgTaskSources sources;
  DbgProfile *profile;  // profiling's record, made on first use
};

struct DbgController {
  DbgTask *first_task;
  int32_t mixed_long_long;
  int32_t mixed_doubles;
  int32_t fp_kind;
  int32_t radix;
  int32_t byte_order;
  int32_t byte_order_differs;
  int32_t image_byte_order_differs;
  int32_t strict_dwarf2;
  int32_t target_dead;

  DbgControllerPoints points;
  DbgErrorDetail error_detail;

  Dbg_CallbackList on_finalise;
  const RDI_ProcVec *agent;
  const HostIF *hostif;
  HostIF *module_hostifs;  // one copy per module when there are several
  uint32_t module_hostif_count;
  RDI_AgentHandle agent_handle;
  int32_t agent_opened;
  ToolConf *config;
  DbgResultHook result_hook;

  Dbg_CallbackList on_image_load;
  Dbg_CallbackList on_execute;
  Dbg_CallbackList on_object_write;
  Dbg_CallbackList on_path_alteration;
  Dbg_CallbackList on_restart;
  Dbg_CallbackList on_task_switch;
  Dbg_CallbackList on_break_altered;
  Dbg_CallbackList on_watch_altered;

  DbgLitPoolProc *lit_pool_query;
  DbgByteOrderProc *byte_order_proc;
  void *byte_order_arg;
  void *qorsd_messages;
  void *qordbg_messages;
  int32_t messages_attached;  // counted among the users of the message table
  DbgYieldProc *yield_proc;
  void *yield_arg;

  DbgMemRegion *memory_regions;  // the memory map sent at initialisation

  DbgControllerSymbols symbols;
  DbgControllerDecls decls;
  DbgControllerSources sources;
  DbgControllerExpressions expr;
  DbgControllerVariables variables;
};

// The long-operation flag of a processor state, which Dbg_Stop clears from
// another thread while the state's own thread loads an image.
inline int32_t dbg_long_operation(const DbgProcessorState *state) {
  return __atomic_load_n(&state->long_operation, __ATOMIC_SEQ_CST);
}
inline void dbg_set_long_operation(DbgProcessorState *state, int32_t value) {
  __atomic_store_n(&state->long_operation, value, __ATOMIC_SEQ_CST);
}

// The executing and stop-requested flags, which Dbg_Stop reads and writes
// from another thread while the state's own thread runs the target.
inline int32_t dbg_executing(const DbgProcessorState *state) {
  return __atomic_load_n(&state->executing, __ATOMIC_SEQ_CST);
}
inline void dbg_set_executing(DbgProcessorState *state, int32_t value) {
  __atomic_store_n(&state->executing, value, __ATOMIC_SEQ_CST);
}
inline int32_t dbg_stop_requested(const DbgProcessorState *state) {
  return __atomic_load_n(&state->stop_requested, __ATOMIC_SEQ_CST);
}
inline void dbg_set_stop_requested(DbgProcessorState *state, int32_t value) {
  __atomic_store_n(&state->stop_requested, value, __ATOMIC_SEQ_CST);
}

#endif
