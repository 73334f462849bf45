// The disassembler's process-wide settings and the coprocessor-form decoder
// list.  Not guarded: callers disassemble on one thread at a time.
#include "disasm_settings.h"

#include <stdlib.h>

namespace {

// Being a named array, it gives the static initializer and disasm_set_hex_prefix one pointer to
// share.
const char kDefaultPrefix[] = "0x";

// The initial list, head first: accumulator, Ostra, Kyn.
DisasmCpNode kyn_node = {nullptr, disasm_kyn, 0};
// The nodes are defined tail first because each initializer takes the address of the node before
// it.
DisasmCpNode ostra_node = {&kyn_node, disasm_ostra, 0};
DisasmCpNode acc_node = {&ostra_node, disasm_acc, 0};
DisasmCpNode *decoder_list = &acc_node;

int vector_length = 0;
int vector_stride = 0;

}  // namespace

DisasmOptions disasm_options = {nullptr, nullptr, kDefaultPrefix};

const DisasmCpNode *disasm_cp_decoders(void) { return decoder_list; }
int disasm_kyn_vector_length(void) { return vector_length; }
int disasm_kyn_vector_stride(void) { return vector_stride; }

extern "C" void disasm_set_register_names(const char *const *core, const char *const *ostra) {
  disasm_options.core_names = core;
  disasm_options.ostra_names = ostra;
}

extern "C" void disasm_set_hex_prefix(const char *prefix) {
  // Null brings the default back, which keeps the prefix non-null for put_hex. Only the pointer is
  // stored, so the caller's string must outlive its use here.
  disasm_options.hex_prefix = prefix != nullptr ? prefix : kDefaultPrefix;
}

extern "C" int disasm_add_cp_decoder(DisasmCpDecoder decoder) {
  if (decoder == nullptr) return -1;
  // Looking for a duplicate before allocating makes a repeated add return 0 with the list
  // unchanged.
  for (const DisasmCpNode *node = decoder_list; node != nullptr; node = node->next)
    if (node->decoder == decoder) return 0;
  DisasmCpNode *node = static_cast<DisasmCpNode *>(malloc(sizeof(DisasmCpNode)));
  if (node == nullptr) return -1;
  node->next = decoder_list;
  node->decoder = decoder;
  node->on_heap = 1;
  // The new node becomes the head, so a walk from the head meets the latest decoder first.
  decoder_list = node;
  return 1;
}

extern "C" int disasm_remove_cp_decoder(DisasmCpDecoder decoder) {
  // link addresses the pointer that leads to the node, so the head and a later node are unlinked
  // by the same store.
  for (DisasmCpNode **link = &decoder_list; *link != nullptr; link = &(*link)->next) {
    DisasmCpNode *node = *link;
    if (node->decoder != decoder) continue;
    *link = node->next;
    // The initial nodes have static storage and must not reach free.
    if (node->on_heap) free(node);
    return 1;
  }
  return 0;
}

extern "C" int disasm_kyn_set_vector_length(int length) {
  int old = vector_length;
  vector_length = length;
  return old;
}

extern "C" int disasm_kyn_set_vector_stride(int stride) {
  int old = vector_stride;
  vector_stride = stride;
  return old;
}
