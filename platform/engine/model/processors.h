// The processors of a target as the toolbox describes them: each processor
// state of the session's task with its name, device kind, capability word,
// byte order, register banks (the current mode's first, then one per mode,
// then the floating-point registers) and memory banks.
#ifndef ENGINE_PROCESSORS_H
#define ENGINE_PROCESSORS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

// One register of a bank: where it lies in the bank's block and how big it is.
struct RegisterFacts {
  std::string name;
  int32_t number = 0;  // the word of the bank's block the register starts at
  uint32_t size = 4;   // in bytes
  uint32_t access = 0;
  bool program_counter = false;
  bool floating_point = false;
};

// The name every register list shows first: the registers of the mode the
// processor is in.
extern const char kCurrentBankName[];

// A bank of registers: the core registers of one mode (kCurrentMode for the
// current one), or the floating-point registers.
struct RegisterBankFacts {
  std::string name;
  int mode = kCurrentMode;
  bool floating_point = false;
  std::vector<RegisterFacts> registers;
};

enum class ByteOrder { little, big, unknown };

struct ProcessorFacts {
  DbgProcessorState *state = nullptr;
  std::string name;
  int device_type = 0;        // DbgDevice_
  uint32_t capabilities = 0;  // the target's capability word
  ByteOrder byte_order = ByteOrder::unknown;
  std::vector<RegisterBankFacts> register_banks;
  std::vector<std::string> memory_banks;  // one bank of the whole address space
};

// Whether a device kind is a processor that runs programs (the core, a DSP
// coprocessor, one the toolbox does not know); trace units are not.
bool runs_programs(int device_type);

// The processor states of the session's task, in the toolbox's order.
std::vector<DbgProcessorState *> processor_states(const Session &session);

// The facts of one processor state: 0, or the toolbox's failure.
int describe_processor(const Session &session, DbgProcessorState *state, ProcessorFacts &out);

// The register banks of a processor state, the current mode's first.
int register_banks(const Session &session, DbgProcessorState *state, std::vector<RegisterBankFacts> &out);

// The words of one register as they are now, with its text in the
// toolbox's register format.
struct RegisterValue {
  uint32_t words[4] = {0, 0, 0, 0};
  uint32_t word_count = 1;
  std::string text;
};

// Reads every register of a bank, in the bank's order.
int read_bank(const Session &session, DbgProcessorState *state, const RegisterBankFacts &bank,
              std::vector<RegisterValue> &out);

// Writes a register of a bank: its words (as many as the register holds).
int write_register(const Session &session, DbgProcessorState *state, const RegisterBankFacts &bank,
                   const RegisterFacts &reg, const uint32_t *words);

}  // namespace engine

#endif
