// The scripted coprocessor library's configuration keys, private Info requests
// and the records they exchange with the tests.
#ifndef SKIV_TESTS_SCRIPTED_COPRO_PROTOCOL_H
#define SKIV_TESTS_SCRIPTED_COPRO_PROTOCOL_H

#include <stdint.h>

// Configuration keys of the model instance (all optional):
//   SCRIPTED_COPROCESSOR    the coprocessor number it installs (default 10)
//   SCRIPTED_OPEN_RESULT    what its RDI_OpenAgent answers once set up (default 0)
//   SCRIPTED_MODULES        answer Info 28 with this many modules (absent: 254)
//   SCRIPTED_CHILD_MODULES  answer Info 56 with this many modules (absent: 254)
//   SCRIPTED_OWN_VECTOR     TRUE: the reported modules carry the model's vector;
//                           else their vector word is left null

// The module names it reports: "SCR0", "SCR1", ... and "CHILD0", ...; the
// type of every module is "SCRIPTED" (eight letters, no terminating zero);
// the handle of every module is the model's agent handle.

enum ScriptedRequest : unsigned {
  Scripted_SetScript = 0x7201,  // argument 1: ScriptedScript
  Scripted_CallCount = 0x7202,  // argument 1: out count
  Scripted_Call = 0x7203,       // argument 1: index (value); argument 2: out ScriptedCall
  Scripted_Clear = 0x7204,      // forgets the calls seen and every script
  Scripted_Register = 0x7205,   // argument 1: register (value); argument 2: out two words
  Scripted_Events = 0x7206      // argument 1: out count of core events seen
};

enum { Scripted_MaximumAnswers = 16, Scripted_MaximumCalls = 256 };

// A scripted answer that answers busy (4) after setting the core's IRQ latch
// (signal 206), so that the core takes the interrupt while it waits.
enum { Scripted_BusyRaisingIrq = -4 };

// The answers one handler kind gives, in order; after the last one it answers
// 6 (done).  Words handed out: an MRC, MRRC or STC call that answers anything
// but 4 stores the next data word of the script into its data pointer
// (MRRC two of them).
struct ScriptedScript {
  uint32_t kind;  // CoprocessorKind of the handler
  uint32_t answer_count;
  int32_t answers[Scripted_MaximumAnswers];
  uint32_t data_count;
  uint32_t data[Scripted_MaximumAnswers];
};

// One handler call as the model saw it.
struct ScriptedCall {
  uint32_t kind;
  uint32_t phase;
  uint32_t instruction;
  uint32_t data_present;  // 0 when the data pointer was null
  uint32_t data[2];       // the words at the data pointer on entry
  int32_t answer;
  uint32_t bus_cycles;  // low word of the coprocessor bus's cycle count at the call
};

// The model's registers as the debugger sees them: a size table of five
// registers (bytes): 4, 4, 8, like the one before (8), 0 (no access).
enum { Scripted_RegisterCount = 5 };

// The counters the library keeps for the whole process, read through its
// export ScriptedModel_Counters.
struct ScriptedCounters {
  uint32_t opens;
  uint32_t closes;
  uint32_t capability_calls;  // calls of the entry table's Capabilities word
  int32_t capability_code;    // the code and in-word of the last one
  uint32_t capability_value;
  uint32_t open_type;  // the open type of the last RDI_OpenAgent
  char tag[16];        // _TAG_, _VALUE_ and TARGET_CONTROLLER_IS_AGENT of its configuration
  char value[16];
  char is_agent[8];
  int32_t close_core_answer;  // what the core answered a bus request made during the close
};

typedef const ScriptedCounters *ScriptedCountersProc(void);

#endif
