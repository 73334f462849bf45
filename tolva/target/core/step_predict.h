// The prediction of one instruction's successor as the Qor and Lisk decoders
// share it: the instruction's address and state, the default successor, the
// prediction so far, and the rules every decoder applies to calls.
#ifndef TOLVA_STEP_PREDICT_H
#define TOLVA_STEP_PREDICT_H

#include <stdint.h>

#include "step_vector.h"

struct NextPcPrediction {
  DbgProcessorState *state;
  QorRegisterCache *cache;
  uint32_t pc;
  bool lisk;          // the instruction at pc is Lisk code
  bool lisk_capable;  // the core can run Lisk code
  int step_over;
  int run_ahead;
  int *single_step;
  DbgCallWatch *watch;
  uint32_t fallback;    // the default successor
  uint32_t next;        // the prediction
  bool next_lisk;       // the state of the prediction
  bool is_default;      // the prediction is the default (never an infinite loop)
  bool skip_loop_test;  // the two Qor BLX forms are not tested for a loop
};

// A general register as the instruction reads it (the pc reading pc + 8 in
// Qor state, pc + 4 in Lisk state), after a refresh of the cache.
uint32_t predict_register(NextPcPrediction &p, unsigned reg);
bool predict_mode_32bit(NextPcPrediction &p);
bool predict_carry(NextPcPrediction &p);
// The prediction is the default (with the run-ahead when asked for and the
// caller allows it).
int predict_default(NextPcPrediction &p, bool with_run_ahead, uint32_t word);
void predict_target(NextPcPrediction &p, uint32_t address, bool lisk);
// A call to address: followed, or stepped over to return_address in the
// state of the calling instruction.
void predict_call(NextPcPrediction &p, uint32_t address, bool lisk, uint32_t return_address);
// Extends the default over the words that follow while they share the
// condition of `word` (the run-ahead).
int predict_run_ahead(NextPcPrediction &p, uint32_t word);
// The semihosting exit: 163 when the SWI with this number ends the program.
int predict_swi(NextPcPrediction &p, uint32_t number);

// The decoders: 0 with the prediction made, or an answer of their own.
int predict_lisk(NextPcPrediction &p);
int predict_qor(NextPcPrediction &p);
int predict_qor_data_processing(NextPcPrediction &p, uint32_t word);
int predict_qor_load_pc(NextPcPrediction &p, uint32_t word);
int predict_qor_load_multiple(NextPcPrediction &p, uint32_t word);
int predict_qor_branch(NextPcPrediction &p, uint32_t word);

#endif
