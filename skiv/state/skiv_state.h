// The simulator instance record (SkivState): one simulated processor with its
// agent bookkeeping, and the small records that hang off it.  Every part of the
// simulator works on this record; each group of fields names the part that owns it.
#ifndef SKIV_STATE_SKIV_STATE_H
#define SKIV_STATE_SKIV_STATE_H

#include <atomic>
#include <stddef.h>
#include <stdint.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "rdi.h"
#include "toolconf.h"

#include "bus.h"
#include "flat_memory.h"
#include "memory_interface.h"
#include "skiv_vector.h"

struct SkivAgentContext;
struct SordiLoader;
struct SkivState;
struct WriteBufferFIFO;
struct CacheModel;
struct CacheSectionBlock;
struct TLBModel;
struct TLBEntry;
struct CountingHook;

enum {
  SkivState_Tag = 0xF0000003u,
  Skiv_BankCount = 9,
  Skiv_BankedRegisterCount = 15,  // R0-R14 of a bank
  Skiv_HookKindCount = 32,
  Skiv_CoprocessorCount = 16,
  Skiv_TargetVarDescriptionSize = 228,
  Skiv_TargetVarCallbackSize = 3 * sizeof(void *)  // three words: 12 bytes, 24 in the 64-bit configuration
};

// Run states of the execute loops.
enum {
  SkivRun_Stopped = 0,
  SkivRun_StepDone = 1,  // used by the loops once the single step has executed
  SkivRun_Step = 2,
  SkivRun_Running = 3
};

// Processor variants, by their position in the variant table.
enum {
  SkivVariant_CorvelB = 0,
  SkivVariant_CorvelA = 1,
  SkivVariant_XStral = 2,
  SkivVariant_Null = 3,
  SkivVariant_CorvelC = 4,
  SkivVariant_Count = 5
};

// A timed event as models build it (Core_ScheduleEvent): three pointers and
// four 32-bit words, 28 bytes (40 in the 64-bit configuration).
typedef void SkivEventCallback(void *argument);
struct SkivEvent {
  SkivEvent *next;  // in the queue; in the caller's copy it receives the handle
  SkivEventCallback *callback;
  void *argument;
  uint32_t due_low;  // due time in core cycles, low word first
  uint32_t due_high;
  uint32_t period_low;  // 0: one-shot
  uint32_t period_high;
};
static_assert(sizeof(SkivEvent) == (sizeof(void *) == 4 ? 28 : 40), "a timed event is seven words");
static_assert(offsetof(SkivEvent, due_low) == 3 * sizeof(void *), "the due time follows the three pointers");

// One handler of the Info extension chain.
typedef int SkivInfoHandler(void *context, unsigned code, void *argument1, void *argument2);
struct SkivInfoExtension {
  SkivInfoExtension *next;
  void *context;
  SkivInfoHandler *handler;
};

// A keyed hook list: the key is one word, or n words when the first word is
// 0xFFFF0000 + n with n odd.
struct SkivKeyedHookNode {
  SkivKeyedHookNode *next;
  CoreHookRecord *head;
  uint32_t key_length;
  uint32_t key[1];  // key_length words (the node is allocated with room for them)
};

// The callback record of a registered target variable:
// function(context, request, variable number, argument 2).
typedef int SkivTargetVarProc(void *context, unsigned request, uint32_t variable, void *argument);
struct SkivTargetVarCallback {
  SkivTargetVarProc *function;
  void *context;
  uint32_t reserved;
};
static_assert(sizeof(SkivTargetVarCallback) == Skiv_TargetVarCallbackSize,
              "a target-variable callback record is three words");
static_assert(sizeof(SkivTargetVarCallback) == (sizeof(void *) == 4 ? 12 : 24),
              "a target-variable callback record is 12 bytes (24)");

// A breakpoint and a watchpoint as the point lists keep them; the handle given
// to the debugger is the record's address.
struct SkivBreakpoint {
  SkivBreakpoint *next;
  uint32_t address;
  uint32_t type;  // the RDI point type with bit 3 cleared
  uint32_t bound;
  uint32_t kind;  // 0 for every point the debugger sets
};
struct SkivWatchpoint {
  SkivWatchpoint *next;
  uint32_t address;
  uint32_t type;
  uint32_t data_type;
  uint32_t kind;
  uint32_t bound;
};

// The watch hit waiting for the next loop pass.
struct SkivWatchHit {
  SkivWatchpoint *point;  // NULL: no hit pending
  uint32_t address;
  uint32_t pc;
};

// The debugger-call request of Info 1857: twelve words, of which the three
// pointers are pointer-sized (48 bytes; 64 in the 64-bit configuration).
struct SkivDebuggerCallRequest {
  uint32_t flags;  // bit 0: run in the Lisk state; values above 3 refused
  uint32_t reserved1;
  uint32_t mode;  // above 31 taken as 31
  uint32_t input_count;
  uint32_t output_count;
  uint32_t instruction_count;
  const uint32_t *inputs;    // loaded into R0 upwards
  uint32_t *outputs;         // filled from R0 upwards
  const void *instructions;  // words, or halfwords in the Lisk state
  uint32_t call_flags;       // bit 0 must be set
  uint32_t must_be_zero;
  uint32_t reserved11;
};
static_assert(sizeof(SkivDebuggerCallRequest) == (sizeof(void *) == 4 ? 48 : 64),
              "a debugger-call request is 48 bytes (64)");
static_assert(offsetof(SkivDebuggerCallRequest, inputs) == 24, "the inputs pointer is word 6");
static_assert(offsetof(SkivDebuggerCallRequest, call_flags) == (sizeof(void *) == 4 ? 36 : 48),
              "the call flags are word 9");

// The instruction supplier of a debugger call, called by the loops at check
// level 7: 1 with the next instruction, -1 when there is none.
typedef int SkivInstructionSupplier(CoreHookRecord *hook, uint32_t *instruction);

// One entry of the branch target buffer.
struct SkivBtbEntry {
  uint32_t Valid;
  uint32_t BranchAddress;
  uint32_t Target;
  uint32_t State;  // 0-1 predict taken, 2-3 predict not taken
};
enum { Skiv_BtbEntryCount = 128 };

// The operations of later parts that the instance calls through the record.
typedef int SkivRunLoopProc(SkivState *state);
// A run loop with its name, as the instance's variant lists them.
struct SkivRunLoopEntry {
  const char *name;
  SkivRunLoopProc *loop;
};
typedef void SkivStateOp(SkivState *state);
typedef void SkivStopOp(SkivState *state, int reason);
typedef uint32_t SkivLiskToQorOp(SkivState *state, uint32_t halfword);

// The write buffer's operations (skiv/memsystem/write_buffer.h).
typedef uint64_t SkivWriteBufferWriteOp(SkivState *state, uint32_t address, const uint32_t *data, uint32_t kind,
                                        uint32_t coalesce);
typedef void SkivWriteBufferDrainOp(SkivState *state, uint64_t *time);
typedef int SkivWriteBufferLookupOp(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind);
typedef uint64_t SkivWriteBufferRunOp(SkivState *state);

struct SkivState {
  uint32_t Tag;

  // core: run control and the current registers
  uint32_t R[16];       // R15 holds the fetch address (+8 32-bit, +4 Lisk, +0 Brisa)
  uint32_t Features;    // bit 30: Brisa stage present
  uint32_t CheckLevel;  // 0-7
  uint32_t TraceOn;
  uint32_t RunState;
  uint32_t BreakGapLow;
  uint32_t BreakGapHigh;
  uint32_t StopReason;
  uint32_t ErrorFlag;
  // A stop request that may arrive from another thread while a run executes;
  // the run honours it at its next yield point.
  std::atomic<uint32_t> StopRequested;

  // register timing of the timed loop
  // Set while the fast loop runs: the shared handlers then keep only the core
  // cycle count (no interlocks, no pending marks, the load/store unit only
  // raised to the core before an access).
  uint32_t FastTiming;
  // Set while the XSTRAL loop runs: the shared handlers then follow that
  // core's cycle rules (load latency, result readiness, the early operand,
  // block transfers, swaps, PC writes) and raise its events on the hook lists.
  uint32_t XStralTiming;
  uint32_t LoadPending;
  uint32_t StorePending;
  uint64_t RegReady[16];
  uint64_t RegFree[16];

  // hook chains
  CoreHookRecord *TraceHook;             // instruction hooks (sub-code 12)
  CoreHookRecord *DataAccessHooks;       // sub-code 11
  CoreHookRecord *SpareHooks;            // sub-code 14
  CoreHookRecord *ListenerRelay;         // the relay on TraceHook for the instruction listeners
  CoreHookRecord *InstructionListeners;  // sub-code 7
  CoreHookRecord *ExceptionHooks;        // sub-code 2, newest first
  CoreHookRecord *EventListeners;        // sub-code 3
  CoreHookRecord *DebuggerCallHook;      // instruction suppliers (sub-code 8)
  CoreHookRecord *HookLists[Skiv_HookKindCount];
  uint32_t HookKindMask;
  SkivKeyedHookNode *KeyedHooks;

  // banked state and the decoded status register
  uint32_t BankRegs[Skiv_BankCount][Skiv_BankedRegisterCount];
  uint32_t CPSR;
  uint32_t SPSR[Skiv_BankCount];
  uint32_t N, Z, C, V, Q;
  uint32_t StatusBits16To19[4];  // CPSR bits 16-19, one word each
  uint32_t StatusBit9;
  uint32_t StatusBit10;
  uint32_t InterruptMask;  // bit 0 F, bit 1 I, bit 2 A
  uint32_t BytecodeState;  // J
  uint32_t LiskState;      // T
  uint32_t Mode;
  uint32_t PrivilegedAccess;
  uint32_t StatusBit9Or10;
  uint32_t ShifterCarry;
  uint32_t CPSRWriteMask;
  uint32_t CPSRFixedBits;

  // debugger access and debugger calls
  uint32_t DebuggerAccessDepth;
  SkivDebuggerCallRequest DebuggerCall;
  uint32_t DebuggerCallNext;  // index of the next instruction the supplier hands out
  uint32_t SavedR[16];
  uint32_t SavedCPSR;

  // branch timing
  uint64_t LastBranchTime;
  uint32_t LastBranchTarget;
  uint32_t BranchPrediction;

  // timed events
  uint64_t NextEventDue;  // all ones: none
  SkivEvent *EventQueue;

  // buses: PrefetchBus counts CoreCycles, LoadStoreBus counts LsuCycles
  SkivBuses Buses;

  // counters and lines
  uint64_t InstructionCount;
  uint32_t VectorCatch;
  RDI_PointHandle LastPointHit;  // the stopping point's handle, or RDI_NoPointHandle
  uint32_t PointCount;
  uint32_t WatchSupport;
  uint32_t ResetLine, AbortLine, FIQLine, IRQLine;
  uint32_t AbortLatch, AbortInput, FIQLatch, IRQLatch;
  uint32_t AbortEnable, FIQEnable, IRQEnable;
  uint32_t SharedSource, SharedEnable, SharedRoute;
  uint32_t AbortFlag;
  uint32_t DataAbortCount;
  uint32_t HighVectors;

  // byte order
  uint32_t DataBigEndian;  // the big-end signal
  uint32_t DataBigEndianCopy;
  uint32_t MemoryFollowsSignal;  // the memory byte order follows the signal
  uint32_t BigEndian;            // the configured order (processor open)

  // coprocessors: ten handlers and one context per number
  CoprocessorHandler *CoproHandlers[CoprocessorKind_Count][Skiv_CoprocessorCount];
  void *CoproContext[Skiv_CoprocessorCount];

  // memory and below
  FlatMemoryModel Memory;         // PageTable, MemBigEndian, MemStats, FlatMemory, FillHooks, MemoryBus
  MemoryInterface *CachedMemory;  // the cached interface once the cached paths are present
  uint32_t MemoryCheckWord;       // the memory model's per-instruction check (check level 2)
  uint32_t BrisaExtensionEnabled;
  void *BrisaStage;
  void *TraceModel;
  void *FetchRecordLink;  // the running loop's current fetch record
  SkivStateOp *PostInstructionHook;
  uint32_t IDRegister;  // CP15 ID

  // the write buffer
  WriteBufferFIFO *WriteBuffer;
  uint64_t WriteBufferDue;   // the cycle at which the buffer next has work; all ones: empty
  uint32_t CoalesceEnabled;  // writes to one block may merge
  SkivWriteBufferWriteOp *WriteBufferWrite;
  SkivWriteBufferDrainOp *WriteBufferDrain;
  SkivWriteBufferLookupOp *WriteBufferReadLookup;
  SkivWriteBufferRunOp *WriteBufferRun;
  SkivStateOp *WriteBufferOnAbort;

  // the system control coprocessor (CP15)
  uint32_t CP15Present;
  uint32_t ControlRegister;  // bits 3-6 always read as one
  uint32_t AuxControl;       // XSTRAL
  uint32_t CpAccess;         // XSTRAL
  uint32_t DataCacheLockMode;
  uint32_t DebugRegisters[5];
  uint64_t TimerCompare[2];
  void *TimerEvent[2];  // the timed event the last write of each timer scheduled
  uint32_t DelayedPC;   // the instruction-side control update waiting for a branch
  uint32_t DelayedCount;
  uint32_t DelayedPending;
  uint32_t ProcessID;  // bits 25-31
  uint32_t BtbEnabled;

  // the XSTRAL coprocessors: 0 (the 40-bit accumulators), 14 (performance
  // monitor and debug control) and 13 (interrupt controller)
  uint64_t AccSlots[8];      // each sign-extended from bit 39; only slot 0 can be read
  uint64_t AccReady;         // core cycle from which the accumulator may be accessed again
  uint32_t Pmnc;             // performance monitor control
  uint64_t CcntBase;         // core cycle at which the counting clock counter was zero
  uint32_t CcntHeld;         // the clock counter while counting is disabled
  CountingHook *PmnHook[2];  // the event counters' hooks, NULL while they do not count
  uint32_t PmnEvent[2];      // the hook kind each hook was added under
  uint32_t PmnHeld[2];       // the event counters while they have no hook
  uint64_t Dcsr;             // debug control, the written word sign-extended
  void *CcntOverflowEvent;   // the scheduled clock-counter overflow, NULL when none
  // the second interrupt source of coprocessor 13, which nothing raises
  uint32_t SecondSource, SecondEnable, SecondRoute;
  uint32_t Cp13Register;  // the register of an LDC or STC between its calls

  // memory management
  uint32_t TranslationBase;  // as written; the walk clears the low 14 bits
  uint32_t DomainAccess;
  uint32_t DomainMode[16];
  uint32_t FaultStatus, FaultAddress;
  uint32_t PrefetchFaultStatus, PrefetchFaultAddress;
  uint32_t DataMMUOn, InstrMMUOn;
  uint32_t AlignmentCheck;
  uint32_t SystemROM;  // control bits S and R as a 2-bit number
  uint64_t LastFaultInstruction;
  uint32_t AbortStack;  // the memory-abort flag saved around walks and drains, as a bit stack
  TLBModel *DTLB, *ITLB;
  TLBEntry *FlatIEntry, *FlatDEntry, *FaultEntry;

  // caches
  CacheModel *ICache, *DCache, *MiniDCache;
  uint32_t ICacheEnabled, DCacheEnabled;
  uint32_t RoundRobin;                // 1 round-robin, 0 random replacement
  CacheSectionBlock **CacheSections;  // 4096, one per megabyte of MVA
  uint8_t **ICacheImage;              // 65536, one per 64 KB of MVA
  uint8_t **DCacheImage;
  uint32_t PendingWriteBack;  // physical address of the staged line; all ones: none
  uint32_t PendingWriteBackCount;
  uint32_t PendingWriteBackData[8];
  uint32_t ReadLine;  // MVA >> 5 of the last data-read line; all ones: none
  const uint8_t *ReadPage;
  uint32_t WriteTag, WriteMask;  // the last data-write line of a write-back page
  uint8_t *WritePage;
  // The kept data-side translation: the TLB entry (or the flat entry) of the
  // page the data writes used last, when every processor mode may write
  // there, for the runs of block transfers.  It is dropped by every TLB
  // change, every walk, every CP15 write and every reset.
  TLBEntry *KeptDataEntry;  // null: none kept
  uint32_t KeptDataBase;    // the page's MVA (the address bits above its offset)
  uint32_t KeptDataMask;    // NOT the page's offset mask
  // Non-zero: the cached fetch, read and write paths keep no line and no
  // translation from one access to the next, block transfers go word by
  // word through the entries and the write buffer drains through the bus
  // access (the reference that the tests compare the kept paths with; the
  // model's own buffers, the fetch buffer and the fill buffers, stay).
  uint32_t KeptPathsOff;
  uint32_t CacheAddressHack;
  uint32_t PlainWritePage;  // MVA >> 16 of the plain path's last run of data writes

  // execute path: the fetch fast path, the branch target buffer and the words
  // the loops keep for loads, stores and the Brisa hand-over
  uint32_t FetchTag;  // MVA AND FetchMask of the line held; all ones: none
  uint32_t FetchMask;
  const uint32_t *FetchLine;            // the words of that line (or of FetchBuffer)
  uint32_t FetchBuffer[2];              // one prefetch-bus-width unit read uncached
  struct SkivDecodeCache *DecodeCache;  // the timed and fast loops' predecoded instructions
  // The fast loop's block form (loops/block_form.h): its blocks, made at the
  // first use; PerInstructionPass non-zero runs the fast loop instruction by
  // instruction instead (the reference the differential runner compares the
  // block form with); BlockCheck, when set, is called after every block with
  // everything the pass keeps in locals written back (the runner's checking mode).
  struct SkivBlockCache *BlockCache;
  uint32_t PerInstructionPass;
  void (*BlockCheck)(struct SkivState *state, void *context);
  void *BlockCheckContext;
  // XSTRAL: the last two uncached instruction lines, by physical line address
  uint32_t FillBufferCount;    // lines held, 0-2
  uint32_t FillBufferCurrent;  // the buffer the last line went into
  uint32_t FillBufferLine[2];
  uint32_t FillBufferData[2][8];
  SkivBtbEntry Btb[Skiv_BtbEntryCount];
  uint32_t BrisaImmediate;  // immediate of a generated instruction, else 0
  uint32_t BrisaEnabled;    // BXB enters the bytecode state
  uint32_t BrisaLastIndex;  // second-operand register of the last register-form data processing
  uint32_t BrisaLastLoad;   // word loaded by the last LDR
  uint32_t BrisaChecks;     // extension word of a generated instruction: its access checks
  uint32_t BrisaShift;      // layout field e: the length word's shift for the bounds check
  uint32_t BrisaPCCopy;     // R15 when the generated instruction was fetched
  uint32_t BrisaNextPC;     // the IP after it, as the stage reported
  uint32_t SavedBase;       // base kept by the double-word address computation
  uint32_t PreloadDepth;    // non-zero while a preload's access runs
  uint32_t DebugEnable;     // BKPT takes the prefetch abort while set

  // points
  SkivBreakpoint *BreakList;
  SkivWatchpoint *WatchList;
  CoreHookRecord *WatchHook;
  SkivWatchHit PendingWatchHit;

  // configuration
  uint32_t Accuracy;  // 0-99
  uint32_t Variant;   // 0-4
  uint32_t SdmCapable;
  int32_t EarlyStmWriteback;
  uint32_t CoreClockHz;
  uint32_t CorePeriod;  // tenths of a nanosecond
  uint32_t Mccfg;

  // agent and module
  const HostIF *Host;
  ToolConf *GivenConfig;
  ToolConf *WorkingConfig;
  ToolConf *ProcessorConfig;
  uint32_t IsSubAgent;
  const RDIModuleEntry *TopModule;
  RDIModuleEntry OwnModule;
  char *ProcessorName;  // the long name OwnModule points to (owned)
  uint32_t RdiLogFlags;
  uint32_t RdiLogConfigured;
  uint32_t RdiLogValue;
  SkivVector ModuleList;       // agent Info 28
  SkivVector AgentChildList;   // agent Info 56
  SkivVector ChildModuleList;  // processor Info 56
  uint32_t OpenType;
  SkivAgentContext *AgentContext;
  SordiLoader *Loader;  // the agent context's loader
  SkivInfoExtension *InfoChain;
  uint32_t CycleNamesAsked;
  SkivVector TargetVarDescs;      // 228-byte descriptions
  SkivVector TargetVarCallbacks;  // 12-byte callback records

  // core operations
  SkivStateOp *UpdateCheckLevelOp;
  SkivStopOp *StopOp;
  SkivRunLoopProc *RunLoop;
  const SkivRunLoopEntry *RunLoops;  // the variant's two loops (ACCURACY 0-49, 50-99), set at creation
  SkivStateOp *ApplyCPSROp;
  SkivLiskToQorOp *LiskToQorOp;  // the Lisk translation of the fetch unit, once present
};

// The 64-bit core and load/store-unit cycle counts.
inline uint64_t Skiv_CoreCycles(const SkivState *state) { return CoreBus_Cycles(&state->Buses.PrefetchBus); }
inline void Skiv_SetCoreCycles(SkivState *state, uint64_t cycles) {
  CoreBus_SetCycles(&state->Buses.PrefetchBus, cycles);
}
inline uint64_t Skiv_LsuCycles(const SkivState *state) { return CoreBus_Cycles(&state->Buses.LoadStoreBus); }

// True when RDI_LOG bit 0 asks for one log line per RDI call.
inline bool Skiv_Logging(const SkivState *state) { return (state->RdiLogFlags & 1u) != 0; }
// One RDI log line through the host interface's formatted print.
void Corvel_LogPrintf(const HostIF *host, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif
