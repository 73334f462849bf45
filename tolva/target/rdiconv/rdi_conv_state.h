// The state of the 1.5-to-1.0 converter: the configuration block with its own
// copies of the block's texts, the target's RDI 1.0 vector, the host
// interface and the log mask; and the registry of live states, through
// which a CONVERTERSTATE value is accepted only when it names one.
#ifndef TOLVA_RDI_CONV_STATE_H
#define TOLVA_RDI_CONV_STATE_H

#include <stdint.h>

#include "hostif.h"
#include "rdi10.h"
#include "tolva/converters.h"

struct RDIConvState {
  RDI10ConfigBlock block;
  int32_t closed;
  const RDI10ProcVec *target;
  const HostIF *hostif;
  uint32_t log_mask;
  // The texts the block points at, owned by the state.
  char *texts[4];
  RDIConvState *next_live;
};

enum : uint32_t { RDIConvLog_Calls = 0x80 };

// Refills the block from the tree (the block's texts copied, the old copies
// freed), and writes the block back into the tree.
void rdiconv_read_block(RDIConvState *state, ToolConf *config);
void rdiconv_write_block(const RDIConvState *state, ToolConf *config);
// Frees the text copies of the block.
void rdiconv_free_texts(RDIConvState *state);
// Stores CONVERTERSTATE: the state's address in lower-case hexadecimal.
void rdiconv_store_state(const RDIConvState *state, ToolConf *config);

// The registry of live states.
void rdiconv_register(RDIConvState *state);
void rdiconv_unregister(RDIConvState *state);
bool rdiconv_is_live(const void *state);

#endif
