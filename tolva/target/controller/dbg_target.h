// The records of target control: the controller of one agent, its tasks and
// their processor states (one per agent module), the operation slots a module
// kind fills, and the words the rest of the toolbox reads from them.
#ifndef TOLVA_DBG_TARGET_H
#define TOLVA_DBG_TARGET_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "containers.h"
#include "dbg_callback.h"
#include "hostif.h"
#include "rdi.h"
#include "toolconf.h"

struct DbgController;
struct DbgTask;
struct DbgProcessorState;
struct DbgPointInstance;
struct DbgBreakpoint;
struct DbgWatchpoint;
struct DbgMemRegion;
struct DbgSdmMapEntry;
struct DbgImageNode;
struct Dbg_Environment;
struct RegisterDescriptor;
struct Dbg_ModeDesc;
struct Dbg_SymTable;
struct Dbg_DeclItem;
struct Dbg_FrameCache;

// The most bytes one watched item of target memory may hold; a larger one is
// refused with ErrMess_WatchTooLarge (whose text names this limit) and
// nothing is set.  The watch keeps two copies of the item (its old value and
// the value waited for), and while it is watched in software the whole item
// is read again after every instruction the target runs.  At 64 KB the copies
// take 128 KB and each check reads 64 KB in the agent's blocks; beyond that
// watching in software is too slow to be of use, and an object the size of
// the target's memory would take gigabytes.
enum { DbgWatchMaxSize = 0x10000 };

extern "C" {

// The client's result hook: called after every hooked RDI call with the
// call's result followed by exactly the call's arguments, handle first; its
// answer becomes the call's result.
typedef int (*DbgResultHook)(int result, ...);

// The client's literal-pool query: 0 refuses a breakpoint at the address.
typedef int DbgLitPoolProc(DbgProcessorState *state, uint32_t address);
// The client's byte-order-change procedure: (new order, its argument).
typedef void DbgByteOrderProc(int order, void *arg);
// The client's yield procedure, called once per stop.
typedef void DbgYieldProc(void *arg);

// The client's procedures for several images on one processor: confirm is
// asked whether an image that overlaps others may stay (0 refuses it);
// overlap is told of each overlap instead of the older table being deleted.
typedef int Dbg_ImageConfirmProc(void *arg, DbgProcessorState *state, Dbg_SymTable *table);
typedef void Dbg_ImageOverlapProc(void *arg, DbgProcessorState *state, Dbg_SymTable *other, uint32_t other_start,
                                  uint32_t other_limit, Dbg_SymTable *table, uint32_t start, uint32_t limit);
// The client's question whether an image of the other byte order may be
// loaded (image order: 1 big-endian, 0 little-endian); nonzero accepts it.
typedef int Dbgcpp_AskOppositeByteOrderProc(DbgProcessorState *state, int image_order);

}  // extern "C"

// Target byte orders.
enum DbgByteOrder { DbgOrder_Little = 0, DbgOrder_Big = 1, DbgOrder_Unknown = 2 };

// Device types of processor states.
enum DbgDeviceType {
  DbgDevice_Unknown = 0,
  DbgDevice_QorCore = 1,
  DbgDevice_Fiddock = 2,
  DbgDevice_Prizm = 3,
  DbgDevice_XsTrace = 4
};

// Program states (DbgProgramState): the stop reasons reported to clients.
enum {
  DbgState_Loaded = 0,
  DbgState_Breakpoint = 1,
  DbgState_Watchpoint = 2,
  DbgState_StepDone = 3,
  DbgState_Interrupted = 4,
  DbgState_Stopped = 5,
  DbgState_Waiting = 6,
  DbgState_ExternalWatch = 7,
  DbgState_LostWatch = 8,
  DbgState_BranchThrough0 = 9,
  DbgState_Undefined = 10,
  DbgState_CaughtSWI = 11,
  DbgState_PrefetchAbort = 12,
  DbgState_DataAbort = 13,
  DbgState_AddressException = 14,
  DbgState_CaughtIRQ = 15,
  DbgState_CaughtFIQ = 16,
  DbgState_Error = 17,
  DbgState_CallFailed = 18,
  DbgState_CallReturned = 19,
  DbgState_Broken = 20,
  DbgState_UnknownBreak = 21,
  DbgState_UnknownStop = 22,
  DbgState_Deselected = 23
};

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
  DbgCapability_DownloadBlockSize = 0x1000,   // asked of the agent: Info 0x187 is offered
  DbgCapability_LoadAgent = 0x800,            // the module can take a new agent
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
typedef char *DbgDisasmSymbolProc(int kind, int32_t value, uint32_t address, int size, void *record,
                                  char *position, size_t room);

// Stepping over calls: the in-call flag (a step over follows a call
// instruction by instruction), the follow-calls flag and the return address
// at which the in-call flag is cleared again.
struct DbgCallWatch {
  int32_t in_call;
  int32_t follow_calls;
  uint32_t return_address;
};

struct DbgMultiStep;
struct DbgPendingCall;

// Step-out breakpoint record filled by return_position (the private step
// breakpoint has the same form).
struct DbgStepOutBreak {
  RDI_PointHandle handle;
  int32_t set;
  uint32_t address;
};

// The procedure fields through which the toolbox reaches everything that
// depends on the processor; a module kind's set-up fills them.  Slots 0-17
// and 49-55 are mandatory.
struct DbgOperationSlots {
  int (*disassemble)(DbgProcessorState *, uint32_t address, int form, const uint8_t *code, size_t code_size,
                     uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *symbols,
                     void *symbols_arg);                                                           // 0
  uint32_t (*current_pc)(DbgProcessorState *);                                                     // 1
  uint32_t (*current_sp)(DbgProcessorState *);                                                     // 2
  void (*set_sp)(DbgProcessorState *, uint32_t value);                                             // 3
  int (*in_live_stack)(DbgProcessorState *, uint32_t address);                                     // 4
  int (*register_class)(int register_number);                                                      // 5
  int (*instruction_size)(DbgProcessorState *);                                                    // 6
  int (*refresh_registers)(DbgProcessorState *, int force);                                        // 7
  int (*flush_registers)(DbgProcessorState *);                                                     // 8
  void (*invalidate_registers)(DbgProcessorState *);                                               // 9
  int (*read_registers)(DbgProcessorState *, uint32_t *block, int mode, int block_mode);           // 10
  int (*write_register)(DbgProcessorState *, int number, const void *value, int mode);             // 11
  int (*write_current_register)(DbgProcessorState *, int number, const void *value);               // 12
  int (*string_to_mode)(DbgProcessorState *, const char *name);                                    // 13
  int (*register_number)(DbgProcessorState *, const char *name, int mode);                         // 14
  int (*current_mode)(DbgProcessorState *);                                                        // 15
  int (*registers_of_mode)(DbgProcessorState *, const RegisterDescriptor **table, int *count,
                           const char *view, int mode, int current_mode);                          // 16
  int (*modes)(DbgProcessorState *, const Dbg_ModeDesc **table, int *count);                       // 17
  int (*check_register_location)(DbgProcessorState *, void *target_location,
                                 const void *source_location);                                     // 18
  int (*declare_registers)(DbgProcessorState *);                                                   // 19
  int32_t first_result_register;                                                                   // 20 (a word)
  int (*fp_refresh)(DbgProcessorState *, int force);                                               // 21
  int (*fp_flush)(DbgProcessorState *);                                                            // 22
  void (*fp_invalidate)(DbgProcessorState *);                                                      // 23
  int (*fp_read_all)(DbgProcessorState *, void *block);                                            // 24
  int (*fp_read)(DbgProcessorState *, int number, void *image);                                    // 25
  int (*fp_write)(DbgProcessorState *, int number, const void *image);                             // 26
  int (*fp_registers)(DbgProcessorState *, const RegisterDescriptor **table, int *count,
                      const char *view);                                                           // 27
  int (*fp_result)(DbgProcessorState *, int value_class, void *image);                             // 28
  void (*fp_zero)(DbgProcessorState *, void *image);                                               // 29
  int (*fp_store)(DbgProcessorState *, int value_class, uint32_t address, const void *image);      // 30
  int (*fp_load)(DbgProcessorState *, int value_class, uint32_t address, void *image);             // 31
  int (*fp_save_context)(DbgProcessorState *, void *record);                                       // 32
  int (*fp_restore_context)(DbgProcessorState *, const void *record);                              // 33
  void (*fp_default_control)(DbgProcessorState *);                                                 // 34
  int (*double_to_fp)(DbgProcessorState *, void *image, double value);                             // 35
  int (*fp_to_double)(DbgProcessorState *, double *value, const void *image);                      // 36
  int (*fp_equal)(DbgProcessorState *, const void *image1, const void *image2);                    // 37
  int (*fp_map_number)(DbgProcessorState *, int number);                                           // 38
  int (*fp_number_for_type)(DbgProcessorState *, const void *type, int number, int *ok);           // 39
  int (*unknown_kind_hook)(DbgProcessorState *, void *arg);                                        // 40
  int (*reload_coprocessors)(DbgProcessorState *);                                                 // 41
  int (*describe_coprocessor)(DbgProcessorState *, int coprocessor, const void *description);      // 42
  int (*describe_coprocessor_rdi)(DbgProcessorState *, int coprocessor, const void *description);  // 43
  int (*set_coprocessor_format)(DbgProcessorState *, int coprocessor, int reg, const void *format); // 44
  int (*read_coprocessor)(DbgProcessorState *, int coprocessor, uint32_t *values);                 // 45
  int (*write_coprocessor)(DbgProcessorState *, int coprocessor, int reg, const uint32_t *value);  // 46
  int (*coprocessor_registers)(DbgProcessorState *, int coprocessor, const RegisterDescriptor **table,
                               int *count);                                                        // 47
  int (*read_core_register)(DbgProcessorState *, uint32_t *value, int number);                     // 49
  int (*sp_register_number)(DbgProcessorState *);                                                  // 50
  int (*write_frame_register)(DbgProcessorState *, Dbg_Environment *frame, int number,
                              const void *value);                                                  // 51
  int (*read_frame_register)(DbgProcessorState *, Dbg_Environment *frame, int number, void *value); // 52
  int (*read_frame_fp_register)(DbgProcessorState *, Dbg_Environment *frame, int number,
                                void *image);                                                      // 53
  int (*read_frame_register_as)(DbgProcessorState *, Dbg_Environment *frame, int number,
                                int value_class, void *value);                                     // 54
  int (*return_position)(DbgProcessorState *, Dbg_Environment *frame, DbgStepOutBreak *out);       // 55
  int (*restore_after_call)(DbgProcessorState *, void *pending_call);                              // 56
  int (*prepare_execute)(DbgProcessorState *);                                                     // 57
  int (*call_procedure)(DbgProcessorState *, uint32_t address, int return_kind, void *arguments,
                        int instruction_set, uint32_t stack_pointer);                              // 58
  int (*finish_call)(DbgProcessorState *);                                                         // 59
  int (*classify_stop)(DbgProcessorState *, int stop_code, RDI_PointHandle point);                 // 60
  int (*predict_next_pc)(DbgProcessorState *, int step_over, uint32_t *address, int *code_kind,
                         int instruction_granularity);                                             // 61
  int (*discard_calls)(DbgProcessorState *);                                                       // 62
  int (*return_to_frame)(DbgProcessorState *, Dbg_Environment *frame);                             // 63
};

// ---- Memory cache ---------------------------------------------------------

// One cached block: 32 bytes at a multiple of 32, with a valid bit per byte.
struct DbgCacheBlock {
  DbgCacheBlock *next;
  uint32_t base;
  uint32_t valid;
  uint8_t data[32];
};

// How an address relates to the cacheable areas: cacheable up to `limit`
// (exclusive, 0 for the end of the address space), or not cacheable up to
// `limit` (0: nothing further is cacheable).  A load offset gives the other
// address at which the same bytes appear (execution and load address).
struct DbgCacheMapping {
  int cacheable;
  uint32_t limit;
  int has_other_address;
  uint32_t other_address;   // the other address of the queried one
  int other_is_execution;   // the other address is the execution address
};

// The procedure that knows the cacheable areas of a processor (the code and
// data areas of the images loaded on it).
typedef void DbgCacheMapProc(DbgProcessorState *state, uint32_t address, DbgCacheMapping *out, void *arg);

struct DbgMemCache {
  uint32_t mode;              // 0 off, 1 serve reads, 2 serve reads while executing
  DbgCacheBlock **buckets;
  uint32_t bucket_count;
  uint32_t block_count;
  DbgCacheMapProc *map;       // null: nothing is cacheable
  void *map_arg;
};

// ---- DWARF 2 frame records of a processor state ---------------------------

enum { DbgFrame_Registers = 64 };

// Where the registers of the selected (outer) frame were saved, filled by the
// stack walk: a saved address of 0 means the register still holds the value.
struct Dbg_FrameRegs {
  uint32_t frame_address;                    // the frame described, 0 when none
  uint32_t saved[DbgFrame_Registers];        // target address of each saved register
  int32_t return_register;                   // return-address column of the last description used
  int32_t live;                              // 1: the registers are the processor's own
  int32_t frame_base_known;                  // 1 when the current environment's frame is located
  uint32_t frame_base;                       // that frame's frame base
};

// The addresses a position-to-address search collects while it is active.
struct Dbg_AddressSet {
  int32_t active;
  int32_t count;
  int32_t capacity;
  uint32_t *addresses;                       // malloc
};

// ---- Processor state, task, controller ---------------------------------------

enum { DbgDeviceNameSize = 128 };
// The counter-name area of a processor state: 64 slots of 32 bytes.
enum { DbgCounterNameSlots = 64, DbgCounterNameSize = 32 };
// The room for the short-cut text of the aci_command debugger variable.
enum { DbgAciCommandSize = 80 };

// The statistics counters of a processor: how many, and the current and the
// previous sample of 8 bytes per counter (malloc, one block for both).
struct Dbg_StatisticsBuffers {
  int32_t count;
  uint8_t *current;
  uint8_t *previous;
};

// The type-name items of "long", "signed" and "unsigned" in the processor's
// "#" table, which the expression parser takes as modifiers.
struct Dbg_BaseTypeItems {
  Dbg_DeclItem *long_item;
  Dbg_DeclItem *signed_item;
  Dbg_DeclItem *unsigned_item;
};

struct DbgProcessorState {
  void *kind_data;            // owned by the module kind's data (freed with the state)
  size_t kind_data_size;      // its size, so that a task copy takes its own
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

  int32_t program_state;      // DbgProgramState
  int32_t executing;
  ihash_table *temp_breaks;   // temporary breaks by address (7 buckets)

  uint8_t bank_layout[4];     // Info 0x29; the first two are the stop-others bytes

  const RDI_ProcVec *rdi;
  RDI_ModuleHandle handle;
  ToolConf *config;
  const HostIF *hostif;

  uint32_t capabilities;      // Info 0
  uint32_t points;            // Info 1
  uint32_t step;              // Info 2
  uint32_t features;          // DbgFeature bits

  int32_t access_argument;    // pass the caller's access value to reads and writes
  int32_t init_status;        // the kept initialisation status
  int32_t non_stop_request;   // adds 0x100 to the stop-others word of an execute
  RDI_ModuleHandle run_module;    // in/out word of RDI_Execute and RDI_Step
  RDI_PointHandle run_point;      // point handle they fill

  DbgMemCache cache;

  // Symbol tables: the processor's own "#" table, the flag set while an
  // image is loaded, read or reloaded, and the client's several-image
  // procedures with their argument.
  Dbg_SymTable *symbols;
  int32_t loading;
  Dbg_ImageOverlapProc *image_overlap;
  Dbg_ImageConfirmProc *image_confirm;
  void *image_callback_arg;

  // Execution flags that Dbg_Stop writes, possibly from another thread (read
  // and written whole, see dbg_long_operation): a stop was asked for; and 1
  // while an image is loaded, cleared to abandon the load.
  int32_t stop_requested;
  int32_t long_operation;

  // Execution control: the request in progress (its count, flags and kind:
  // 0 none, 1 execute, 2 one RDI step, 3 process a stop without running),
  // the flag of a pass made of single steps, the stop-others selector of the
  // runs, the call watch of stepping over calls, the private step breakpoint,
  // the step-out breakpoint, the agent code of an unrecognised stop, the
  // statement step into in progress (malloc), and the skip-conditional option
  // with the text of the addresses it passed over (malloc).
  int32_t request_count;
  int32_t request_flags;
  int32_t request_kind;
  int32_t single_step_pass;
  int32_t sync_selector;
  DbgCallWatch call_watch;
  DbgStepOutBreak step_break;
  DbgStepOutBreak step_out_break;
  int32_t recorded_error;
  DbgMultiStep *multi_step;
  int32_t skip_conditional;
  char *skipped_instructions;

  // DWARF 2 frames: the call-frame cache (malloc, made on first use), the
  // saved-register record of the selected frame (live from the start), and
  // the address set of a position search.
  Dbg_FrameCache *frame_cache;
  Dbg_FrameRegs frame_regs;
  Dbg_AddressSet address_set;

  // Environments: the record of the current environment, the current
  // statement's range and the placeholder procedure, kept in the pools of
  // the "#" table named beside it (a record of another table is stale).
  struct DbgEnvRecord *env_record;
  Dbg_SymTable *env_record_table;
  // The statistics counters (the buffers belong to the debugger variables).
  Dbg_StatisticsBuffers statistics;

  // Debugger variables: the names of the statistics counters (slots of a
  // length byte, the characters and NULs; the text starts at the second
  // byte) and the target-variable descriptions of this module (malloc, the
  // block Info 0x702 filled).
  uint8_t counter_names[DbgCounterNameSlots][DbgCounterNameSize];
  uint8_t *target_var_descriptions;
};

struct DbgTask {
  DbgTask *next;
  DbgController *controller;
  DbgProcessorState *first_state;
  RDI_ThreadHandle thread;

  // Settings copied into every new task.
  uint32_t top_of_memory;
  DbgProcessorState *current_state;
  DbgPointInstance *stop_instance;   // the breakpoint instance the processor stopped at
  DbgWatchpoint *watch_hits;         // the watchpoints hit at the last stop, last found first

  int32_t vector_catch;
  DbgImageNode *images;              // the task's symbol tables (image list)
  Dbg_SymTable *last_image;          // loaded most recently (or read, when none was loaded)
  int32_t stack_chunks;              // the last image deallocates stack chunks
  uint32_t image_ro_base;            // read-only base of the last image loaded
  char *command_line;
  uint32_t download_block_size;

  // Target procedure calls: the results of the last call, a floating-point
  // result area of four words (slot 28 writes it), then four integer words.
  uint32_t call_results[8];

  // Stepping and target calls: the breakpoint instance lifted for a step;
  // the address a target call returns to, the number of calls in progress
  // and the calls that stopped before they returned (newest first).
  DbgPointInstance *step_instance;
  uint32_t call_link;
  int32_t call_depth;
  DbgPendingCall *pending_calls;

  // Source files: the one open source file (null when none) with the name it
  // was asked by, the table that asked and its record; the cache of indexed
  // files (newest first); the byte limit of text pages (0: none) and the
  // bytes the pages hold; the use-stamp counter; the free pages kept for
  // reuse; and the access flags (bit 0: caching on).
  FILE *source_file;
  const char *source_file_name;
  Dbg_SymTable *source_file_table;
  struct Dbg_FileAccess *source_file_record;
  struct Dbg_FileAccess *source_cache;
  uint32_t source_byte_limit;
  uint32_t source_bytes_held;
  uint32_t source_use_stamp;
  struct Dbg_SourcePage *source_free_pages;
  uint32_t source_flags;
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

  DbgPointInstance *point_instances;
  DbgPointInstance *free_instances;
  DbgBreakpoint *breakpoints;

  char *error_detail;               // parse-error detail text
  int32_t error_detail_capacity;
  int32_t error_detail_length;
  int32_t target_dead;
  int32_t lost_watch_control;

  // Watchpoints: the list (by number), the free list of records, the
  // procedure told when one goes with its frame, and the counters of those
  // watched in software, of the special ones among them (registers,
  // accessors, stack and moving items, waiting ones) and of hardware ones.
  DbgWatchpoint *watchpoints;
  DbgWatchpoint *free_watchpoints;
  void (*watch_removal_proc)(void *arg, DbgWatchpoint *watchpoint);
  void *watch_removal_arg;
  int32_t software_watchpoints;
  int32_t special_watchpoints;
  int32_t hardware_watchpoints;

  Dbg_CallbackList on_finalise;
  const RDI_ProcVec *agent;
  const HostIF *hostif;
  HostIF *module_hostifs;           // one copy per module when there are several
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
  int32_t messages_attached;        // counted among the users of the message table
  DbgYieldProc *yield_proc;
  void *yield_arg;

  DbgMemRegion *memory_regions;     // the memory map sent at initialisation
  Dbg_BaseTypeItems base_type_items;  // entered at start-up

  // Debugger variables: the memory-statistics block of `memstats` (malloc,
  // one 72-byte element per region of the list above) and its element count,
  // the agent's target-variable descriptions (malloc), the target-variable
  // table (malloc, made on the first target variable) and the short-cut text
  // through which the aci_command variable is reached (empty when not set).
  uint8_t *memstats_block;
  uint32_t memstats_count;
  uint8_t *agent_target_var_descriptions;
  struct DbgTargetVarTable *target_vars;
  char aci_command[DbgAciCommandSize];

  // Expressions: the value-history procedure and its argument, and the flag
  // that forbids procedure calls in expressions (no mangled file names).
  int (*history_proc)(void *arg, int32_t number, struct Dbg_Value *value);
  void *history_arg;
  int32_t no_mangled_file_names;

  // Symbol tables: the base image (the "$" table of the debugger's
  // variables, which a new task that shares no images starts with), the
  // client's question for images of the other byte order, and the line-index
  // switch (1 from initialisation: position searches use the line-index cache).
  Dbg_SymTable *base_image;
  Dbgcpp_AskOppositeByteOrderProc *ask_opposite_byte_order;
  int32_t line_index_switch;

  // Source files: set once the source-file cache's finaliser is registered.
  int32_t source_finaliser_registered;
};

// The host's byte order: 0 little-endian, 1 big-endian.
int dbg_host_byte_order();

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
