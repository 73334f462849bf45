// The packets of the trace-model pipeline: the two pools with their limits,
// issuing instruction packets (with dummies for paths the simulator did not
// take), retiring them, claiming and retiring memory packets, and the trace
// text of a packet.  A protocol error or an overflow stops the run through the
// fatal report instead of ending the process.
#include "trace_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console.h"
#include "instance_errors.h"
#include "pipe_run.h"
#include "trace_line.h"

namespace {

// Serves as both the low id word and the address of a dummy; with a high word of 0 the full id is
// 0x00000000DEADBEEF.
constexpr uint32_t kDummyId = 0xDEADBEEFu;
constexpr uint32_t kUntimedWordRead = 133;  // untimed word read, instruction side
// Limits the instruction text of a dummy so that the DUMMY mark after it is not the part that gets
// cut off.
constexpr size_t kDummyTextLength = 150;
constexpr size_t kReportSize = 4096;
constexpr uint32_t kQorTraceKind = 5;  // a Qor word with 32-bit branch targets

// Instruction and memory lists share one node type with an untyped packet pointer, so the cast
// must match the list the node came from.
InstructionPacket *packet_of(const TraceModelNode *node) { return static_cast<InstructionPacket *>(node->packet); }
MemoryPacket *mem_packet_of(const TraceModelNode *node) { return static_cast<MemoryPacket *>(node->packet); }

// New nodes go to the front, so the issued list runs from newest to oldest.
// TraceModel_RetireInstruction depends on that order.
void push(TraceModelNode **list, TraceModelNode *node) {
  node->next = *list;
  *list = node;
}

// Unlinks and answers the node holding the packet, or null.
TraceModelNode *unlink(TraceModelNode **list, const void *packet) {
  // The loop holds the address of the pointer that leads to the node, so removing the head needs
  // no special case.
  for (TraceModelNode **link = list; *link; link = &(*link)->next) {
    if ((*link)->packet != packet) continue;
    TraceModelNode *node = *link;
    *link = node->next;
    node->next = nullptr;
    return node;
  }
  return nullptr;
}

// A memory packet counts as a dummy here when its reserved word is not zero. A null dummies
// pointer means the caller wants the total alone.
uint32_t count_memory_list(const TraceModelNode *list, uint32_t *dummies) {
  uint32_t count = 0, reserved = 0;
  for (; list; list = list->next) {
    ++count;
    if (mem_packet_of(list)->reserved != 0) ++reserved;
  }
  if (dummies) *dummies = reserved;
  return count;
}

// The packet gets the counter's present value, then the counter moves on. The two halves are
// joined so that the carry is kept: from low 0xFFFFFFFF, high 0, the next value is low 0, high 1.
void stamp(TraceModelPipeline *pipeline, InstructionPacket *packet) {
  uint64_t counter = TraceModel_Join(pipeline->issue_low, pipeline->issue_high);
  TraceModel_Split(counter, &packet->issue_low, &packet->issue_high);
  TraceModel_Split(counter + 1, &pipeline->issue_low, &pipeline->issue_high);
}

// Takes a node with a packet from the free list, or makes one within MaxInPipe.
TraceModelNode *take_instruction_node(TraceModelPipeline *pipeline, uint32_t extra_size) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  // A reused node still carries the packet and extra block it was made with. The extra_size
  // argument matters just for a newly made packet, so callers need to ask for the same size
  // throughout.
  TraceModelNode *node = pipeline->empties;
  if (node) {
    pipeline->empties = node->next;
    node->next = nullptr;
  } else {
    // The allocated count includes issued, free and prepared packets and does not drop when one is
    // retired. With MaxInPipe 3 and three packets in use, the free list is empty and a fourth
    // request fails here.
    if (pipeline->allocated >= pipeline->max_in_pipe) {
      uint32_t issued_dummies = 0, empty_dummies = 0;
      const uint32_t issued = TraceModel_CountList(pipeline->issued, &issued_dummies);
      const uint32_t empties = TraceModel_CountList(pipeline->empties, &empty_dummies);
      char text[kReportSize];
      snprintf(text, sizeof text,
               "Max outstanding instruction packets exceeded (%u)\n(use target option MaxInPipe for more?)\n"
               "  issued bufffer total %d, (dummies %d)\n  empties total %d, (dummies %d)\n",
               pipeline->max_in_pipe, int(issued), int(issued_dummies), int(empties), int(empty_dummies));
      TraceModel_Fail(instance, text);
      return nullptr;
    }
    node = static_cast<TraceModelNode *>(calloc(1, sizeof(TraceModelNode)));
    InstructionPacket *packet = static_cast<InstructionPacket *>(calloc(1, sizeof(InstructionPacket)));
    void *extra = extra_size ? calloc(1, extra_size) : nullptr;
    // One test covers each partial failure because free accepts null. A null extra is an error
    // just when a size was asked for.
    if (!node || !packet || (extra_size && !extra)) {
      free(node);
      free(packet);
      free(extra);
      TraceModel_Fail(instance, "Skiv cannot allocate memory for an instruction packet.\n");
      return nullptr;
    }
    packet->extra = extra;
    node->packet = packet;
    ++pipeline->allocated;
  }
  // Only the memory list is reset. The other fields of a reused packet keep their old values,
  // which is why TraceModel_IssuePacket and make_dummy each set the dummy flag themselves.
  packet_of(node)->memory_count = 0;
  return node;
}

// Reuse comes first and the limit is tested just when the free list is empty. A reused packet
// keeps its old fields and its data buffer; the memory wrapper overwrites the fields that describe
// the access.
TraceModelNode *take_memory_node(MemoryPacketPool *pool, TraceModelInstance *instance) {
  TraceModelNode *node = pool->empties;
  if (node) {
    pool->empties = node->next;
    node->next = nullptr;
    return node;
  }
  if (pool->allocated >= pool->max_in_mem_pipe) {
    uint32_t issued_dummies = 0, empty_dummies = 0;
    const uint32_t to_issue = count_memory_list(pool->to_issue, nullptr);
    const uint32_t issued = count_memory_list(pool->issued, &issued_dummies);
    const uint32_t empties = count_memory_list(pool->empties, &empty_dummies);
    char text[kReportSize];
    snprintf(text, sizeof text,
             "Max outstanding memory packets exceeded (%u)\n(use target option MaxInMemPipe for more?)\n"
             "  to issued bufffer total %d\n  issued bufffer total %d, (dummies %d)\n"
             "  empties total %d, (dummies %d)\n",
             pool->max_in_mem_pipe, int(to_issue), int(issued), int(issued_dummies), int(empties),
             int(empty_dummies));
    TraceModel_Fail(instance, text);
    return nullptr;
  }
  node = static_cast<TraceModelNode *>(calloc(1, sizeof(TraceModelNode)));
  MemoryPacket *packet = static_cast<MemoryPacket *>(calloc(1, sizeof(MemoryPacket)));
  if (!node || !packet) {
    free(node);
    free(packet);
    TraceModel_Fail(instance, "Skiv cannot allocate memory for a memory packet.\n");
    return nullptr;
  }
  node->packet = packet;
  ++pool->allocated;
  return node;
}

// The prepared packet goes back to the free list (the run stopped before it).
void drop_prepared(TraceModelPipeline *pipeline) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  if (instance->prepared_node) {
    // The memory packets of the dropped instruction go back first. Left on the to-issue list, they
    // would keep counting against MaxInMemPipe with no instruction to retire them.
    TraceModel_ReleaseMemPackets(pipeline, pipeline->prepared);
    push(&pipeline->empties, instance->prepared_node);
  }
  instance->prepared_node = nullptr;
  pipeline->prepared = nullptr;
}

// Moves the prepared packet to the issued list. Clearing the prepared pointer makes the next
// TraceModel_IssuePacket execute another instruction, and until then the wrappers find no owner
// and record nothing.
InstructionPacket *issue_prepared(TraceModelPipeline *pipeline) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  InstructionPacket *packet = pipeline->prepared;
  push(&pipeline->issued, instance->prepared_node);
  instance->prepared_node = nullptr;
  pipeline->prepared = nullptr;
  stamp(pipeline, packet);
  return packet;
}

// A packet for an address the simulator did not execute: the model may fetch
// down a path not taken; the real next instruction stays prepared.
InstructionPacket *make_dummy(TraceModelPipeline *pipeline, const TraceModelIssueRequest *request,
                              uint32_t extra_size) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  // The node is taken directly because TraceModel_NewInstructionPacket would drop the prepared
  // packet, whose instruction has already been executed and must still be issued.
  TraceModelNode *node = take_instruction_node(pipeline, extra_size);
  if (!node) return nullptr;
  InstructionPacket *dummy = packet_of(node);
  push(&pipeline->issued, node);
  dummy->dummy = 1;
  // The describer reads this field, so the dummy is traced at the address the model asked for.
  dummy->r15 = request->address;
  // The fetch's memory packet belongs to the dummy while it stands in as the
  // prepared packet.
  InstructionPacket *prepared = pipeline->prepared;
  pipeline->prepared = dummy;
  SkivState *state = instance->state;
  // The fetch works on a local copy of the time, so whatever the memory entry writes there is
  // discarded.
  uint64_t time = Skiv_CoreCycles(state);
  uint32_t word = 0;
  TraceModel_WrapFetch(state, request->address, &word, kUntimedWordRead, &time);
  pipeline->prepared = prepared;
  dummy->fetch.instruction = word;
  // The dummy carries the marker id, while its next fields name the instruction still waiting.
  // With id 7 prepared at 0x8010 and a request for 0x8004, the dummy has r15 0x8004, next id 7 and
  // next address 0x8010.
  dummy->id_low = kDummyId;
  dummy->id_high = 0;
  dummy->address = kDummyId;
  dummy->next_id_low = prepared->id_low;
  dummy->next_id_high = prepared->id_high;
  dummy->next_address = prepared->address;
  dummy->next_instruction_set = prepared->instruction_set;
  stamp(pipeline, dummy);
  return dummy;
}

// The packet is an issued one with the requested id, and supplies the expected values in the text.
// This stops issuing by clearing running, without setting failed or making the fatal report.
void fail_bad_request(TraceModelPipeline *pipeline, const TraceModelIssueRequest *request,
                      const InstructionPacket *packet) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  char text[256];
  snprintf(text, sizeof text, "Asked for a bad PC(%08x)/iset(%d) value (expected %08x %d)\n",
           unsigned(request->address), int(request->instruction_set), unsigned(packet->address),
           int(packet->instruction_set));
  Skiv_ConsoleWrite(instance->state->Host, text);
  pipeline->running = 0;
}

void append_mem_line(char *text, size_t size, const MemoryPacket *packet, const void *side_word) {
  const size_t used = strlen(text);
  // Without room for at least one character the line is dropped. The test also keeps size - used
  // from wrapping round.
  if (used + 1 >= size) return;
  // The side word's address serves as the packet's name in the text, cut to its low 32 bits.
  snprintf(text + used, size - used, "0x%x : side %d acc 0x%x address 0x%x\n",
           unsigned(reinterpret_cast<uintptr_t>(side_word)), int(packet->side), unsigned(packet->kind),
           unsigned(packet->address));
}

// The heading is written for an empty list too, so the report shows that the list was looked at.
void append_list(char *text, size_t size, const char *heading, const TraceModelNode *list) {
  const size_t used = strlen(text);
  if (used + 1 < size) snprintf(text + used, size - used, "%s", heading);
  for (; list; list = list->next) append_mem_line(text, size, mem_packet_of(list), &mem_packet_of(list)->side);
}

}  // namespace

uint32_t TraceModel_CountList(const TraceModelNode *list, uint32_t *dummies) {
  uint32_t count = 0, dummy_count = 0;
  for (; list; list = list->next) {
    ++count;
    if (packet_of(list)->dummy) ++dummy_count;
  }
  if (dummies) *dummies = dummy_count;
  return count;
}

void TraceModel_Fail(TraceModelInstance *instance, const char *text) {
  // Both flags are set before the reports, so the pipeline is already marked as stopped when the
  // fatal report is made.
  instance->failed = 1;
  instance->pipeline.running = 0;
  // The text may be longer than the fatal report formats: it is written
  // whole first, then the report stops the run.
  Skiv_ConsoleWrite(instance->state->Host, text);
  Skiv_Fatal(instance->state, "%s", "");
}

// Answers null after a failure that has already been reported. The caller must set
// pipeline->prepared itself, and do so before executing the instruction, because the wrappers take
// the owner from there.
InstructionPacket *TraceModel_NewInstructionPacket(TraceModelPipeline *pipeline, uint32_t extra_size) {
  // The new packet is the one to be prepared: one prepared earlier goes back.
  if (TraceModel_Instance(pipeline)->prepared_node) drop_prepared(pipeline);
  TraceModelNode *node = take_instruction_node(pipeline, extra_size);
  if (!node) return nullptr;
  // The caller holds the packet outside the lists; its node waits as the
  // prepared node until the packet is issued or dropped.
  TraceModel_Instance(pipeline)->prepared_node = node;
  return packet_of(node);
}

MemoryPacket *TraceModel_NewMemPacket(MemoryPacketPool *pool) {
  // The pool lives in the instance, right after the pipeline record.
  TraceModelInstance *instance =
      reinterpret_cast<TraceModelInstance *>(reinterpret_cast<char *>(pool) - offsetof(TraceModelInstance, pool));
  TraceModelNode *node = take_memory_node(pool, instance);
  if (!node) return nullptr;
  MemoryPacket *packet = mem_packet_of(node);
  // The node rides on the to-issue list at once; the wrapper fills the packet.
  push(&pool->to_issue, node);
  return packet;
}

void TraceModel_ReleaseMemPackets(TraceModelPipeline *pipeline, InstructionPacket *packet) {
  MemoryPacketPool *pool = pipeline->pool;
  // The count is capped because it indexes a fixed array in a record that is also handed to the
  // model.
  const uint32_t count =
      packet->memory_count < TraceModel_MemoryListSize ? packet->memory_count : uint32_t(TraceModel_MemoryListSize);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t *side = packet->memory_packets[i];
    // Entries cleared by TraceModel_RetireMemPacket are skipped.
    if (!side) continue;
    // The list holds the address of each packet's side word, so stepping back by that member's
    // offset gives the packet itself.
    const void *mem = reinterpret_cast<const char *>(side) - offsetof(MemoryPacket, side);
    // The model may or may not have claimed the access yet, so both lists are searched. A packet
    // found on neither is left alone, which keeps a node from entering the free list twice.
    TraceModelNode *node = unlink(&pool->to_issue, mem);
    if (!node) node = unlink(&pool->issued, mem);
    if (node) push(&pool->empties, node);
    packet->memory_packets[i] = nullptr;
  }
  packet->memory_count = 0;
}

InstructionPacket *TraceModel_IssuePacket(TraceModelPipeline *pipeline, const TraceModelIssueRequest *request,
                                          uint32_t extra_size) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  // After a stop or failure the model may still ask for packets; it gets null and nothing more is
  // executed.
  if (!pipeline->running) return nullptr;
  if (!pipeline->prepared) {
    InstructionPacket *packet = TraceModel_NewInstructionPacket(pipeline, extra_size);
    if (!packet) return nullptr;
    // A packet from the free list may have served as a dummy before.
    packet->dummy = 0;
    // This has to precede SkivPipe_Run: the memory wrappers record the instruction's accesses
    // under the prepared packet.
    pipeline->prepared = packet;
    // On a false answer there is no instruction to hand out, so the packet returns to the free
    // list and the pipeline stops issuing.
    if (!SkivPipe_Run(instance->state, packet)) {
      pipeline->running = 0;
      drop_prepared(pipeline);
      return nullptr;
    }
  }
  InstructionPacket *prepared = pipeline->prepared;
  // Without a request the model takes the next instruction in execution order, with no id or
  // address to match.
  if (!request) return issue_prepared(pipeline);
  // A different id may mean an instruction that was issued earlier. With id 12 prepared and id 9
  // still on the issued list, a request for 9 at its own address and instruction set gets the same
  // packet again under a new stamp, without a second execution; id 12 stays prepared.
  if (request->id_low != prepared->id_low || request->id_high != prepared->id_high) {
    for (TraceModelNode *node = pipeline->issued; node; node = node->next) {
      InstructionPacket *packet = packet_of(node);
      if (packet->id_low != request->id_low || packet->id_high != request->id_high) continue;
      if (packet->address == request->address && packet->instruction_set == request->instruction_set) {
        stamp(pipeline, packet);
        return packet;
      }
      // The id is known but the address or instruction set disagrees, so the request contradicts
      // what was issued and cannot be met by a dummy.
      fail_bad_request(pipeline, request, packet);
      return nullptr;
    }
    return make_dummy(pipeline, request, extra_size);
  }
  // The id alone is not enough: a model that followed the wrong side of a branch asks for the
  // right id at another address. It gets a dummy, and the prepared packet waits until a request
  // matches it in full.
  if (prepared->address == request->address && prepared->instruction_set == request->instruction_set)
    return issue_prepared(pipeline);
  return make_dummy(pipeline, request, extra_size);
}

void TraceModel_RetireInstruction(TraceModelPipeline *pipeline, InstructionPacket *packet) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  if (!packet) {
    Skiv_ConsoleWrite(instance->state->Host, "WARNING: trying to retire null instruction!");
    return;
  }
  // The search is written out instead of calling unlink because the link is needed afterwards to
  // continue with the older neighbours.
  TraceModelNode **link = &pipeline->issued;
  while (*link && (*link)->packet != packet) link = &(*link)->next;
  if (!*link) {
    char text[128];
    snprintf(text, sizeof text, "Error: instruction to be retired never issued (id %u)!\n",
             unsigned(packet->id_low));
    TraceModel_Fail(instance, text);
    return;
  }
  // With the list 9, D2, D1, 8 from newest to oldest, retiring 9 leaves the link at D2. The loop
  // below then removes D2 and D1 and stops at 8, and the retired count rises by one.
  TraceModelNode *node = *link;
  *link = node->next;
  const bool counted = !packet->dummy;  // a dummy the model retires itself is not counted either
  // Accesses the model has not retired by now go back to the pool, so they can no longer be
  // claimed or retired for this instruction.
  TraceModel_ReleaseMemPackets(pipeline, packet);
  push(&pipeline->empties, node);
  // The dummies issued just before it (older, so after it in the list) go with it.
  while (*link && packet_of(*link)->dummy) {
    TraceModelNode *dummy = *link;
    *link = dummy->next;
    TraceModel_ReleaseMemPackets(pipeline, packet_of(dummy));
    push(&pipeline->empties, dummy);
  }
  if (counted)
    TraceModel_Split(TraceModel_Join(pipeline->retired_low, pipeline->retired_high) + 1, &pipeline->retired_low,
                     &pipeline->retired_high);
}

// Claims a recorded access by the side-word address found in an instruction's memory list, moving
// it from the to-issue list to the issued list. Each access can be claimed once per recording: a
// second claim no longer finds it and ends in the error report.
MemoryPacket *TraceModel_FindMemPacket(TraceModelPipeline *pipeline, uint32_t *side_word, uint32_t buffer_size) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  MemoryPacketPool *pool = pipeline->pool;
  for (TraceModelNode **link = &pool->to_issue; *link; link = &(*link)->next) {
    MemoryPacket *packet = mem_packet_of(*link);
    if (&packet->side != side_word) continue;
    TraceModelNode *node = *link;
    *link = node->next;
    push(&pool->issued, node);
    // The buffer stays with the packet through reuse, so its size is that of the first request and
    // its old contents remain. Callers need to ask for one constant size; 0 asks for no buffer.
    if (buffer_size && !packet->data) {
      packet->data = calloc(1, buffer_size);
      if (!packet->data) {
        TraceModel_Fail(instance, "Skiv cannot allocate memory for a memory packet's buffer.\n");
        return nullptr;
      }
    }
    return packet;
  }
  // The text names the asked-for packet by its side word and shows what each list holds.
  static char text[16384];
  text[0] = '\0';
  snprintf(text, sizeof text, "Can't handle speculative mem access yet :-( \nasked for\n");
  if (side_word) {
    // This just computes an address. The packet behind it is not read until one of the pool's
    // lists has confirmed it.
    const MemoryPacket *asked = reinterpret_cast<const MemoryPacket *>(reinterpret_cast<const char *>(side_word) -
                                                                       offsetof(MemoryPacket, side));
    bool known = false;
    // The to-issue list need not be searched again, since the loop above went through all of it
    // without a match.
    for (const TraceModelNode *node = pool->issued; node; node = node->next) known |= node->packet == asked;
    for (const TraceModelNode *node = pool->empties; node; node = node->next) known |= node->packet == asked;
    // Only a packet of the pool is read; any other pointer is named alone.
    if (known)
      append_mem_line(text, sizeof text, asked, side_word);
    else
      snprintf(text + strlen(text), sizeof text - strlen(text), "0x%x\n",
               unsigned(reinterpret_cast<uintptr_t>(side_word)));
  }
  // The lists share what is left of the fixed buffer, so with many packets the later ones may be
  // cut short.
  append_list(text, sizeof text, "in to issue list :\n", pool->to_issue);
  append_list(text, sizeof text, "in to issued list :\n", pool->issued);
  append_list(text, sizeof text, "in to Empties list :\n", pool->empties);
  TraceModel_Fail(instance, text);
  return nullptr;
}

void TraceModel_RetireMemPacket(TraceModelPipeline *pipeline, MemoryPacket *packet) {
  TraceModelInstance *instance = TraceModel_Instance(pipeline);
  if (!packet) {
    Skiv_ConsoleWrite(instance->state->Host, "WARNING: trying to retire null instruction!");
    return;
  }
  MemoryPacketPool *pool = pipeline->pool;
  // The search covers the issued list alone, so a packet must be claimed through
  // TraceModel_FindMemPacket first. It must also be retired before its instruction, whose
  // retirement takes the remaining packets off this list.
  TraceModelNode *node = unlink(&pool->issued, packet);
  if (!node) {
    char text[128];
    snprintf(text, sizeof text, "Error: mem access to be retired never issued (to address 0x%08x)!\n",
             unsigned(packet->address));
    TraceModel_Fail(instance, text);
    return;
  }
  push(&pool->empties, node);
  // The owner's entry is cleared because this packet may soon be reused for another instruction.
  // If the entry stayed, retiring the old owner would release an access that now belongs to the
  // new one. The count is left alone so the other entries keep their places.
  if (InstructionPacket *owner = packet->owner) {
    const uint32_t count =
        owner->memory_count < TraceModel_MemoryListSize ? owner->memory_count : uint32_t(TraceModel_MemoryListSize);
    for (uint32_t i = 0; i < count; ++i)
      if (owner->memory_packets[i] == &packet->side) owner->memory_packets[i] = nullptr;
  }
  // Counts accesses retired by the model; those given back along with their instruction are not
  // included.
  TraceModel_Split(TraceModel_Join(pool->retired_low, pool->retired_high) + 1, &pool->retired_low,
                   &pool->retired_high);
}

// The text sits in one static buffer, so the next call overwrites it and a caller that keeps it
// must copy it. A null packet gives an empty string.
const char *TraceModel_DescribePacket(InstructionPacket *packet) {
  static char text[Skiv_TraceLineSize + 16];
  if (!packet) return "";
  // A Lisk instruction is shown as its halfword.
  const bool lisk = packet->fetch.instruction_set == 1;
  // The two instruction sets also read different fetch fields: raw for a Lisk halfword,
  // instruction for a Qor word.
  const char *line = lisk ? Skiv_TraceLine(packet->fetch.raw, 0, packet->r15, Skiv_TraceKindLisk)
                          : Skiv_TraceLine(packet->fetch.instruction, 0, packet->r15, kQorTraceKind);
  if (packet->dummy)
    snprintf(text, sizeof text, "%.*s DUMMY", int(kDummyTextLength), line);
  else
    snprintf(text, sizeof text, "%s", line);
  return text;
}
