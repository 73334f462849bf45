/* What the simulator and a trace-model library share: the pipeline record the
 * model calls back through, the instruction and memory packets with their
 * pools, the issue request, and the entry points the simulator looks up in the
 * library by its base name.  The model reads these records, so every word
 * keeps its place: the 32-bit layouts are exact, and in the 64-bit
 * configuration the words that hold pointers are pointer-sized.  64-bit
 * counters are kept as low and high words, as the other shared records do. */
#ifndef QOR_TRACE_MODEL_LIBRARY_H
#define QOR_TRACE_MODEL_LIBRARY_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct TraceModelPipeline;
struct InstructionPacket;
struct MemoryPacket;

enum {
  TraceModel_MemoryListSize = 20,     /* memory packets one instruction packet lists */
  TraceModel_DefaultMaxInPipe = 2000, /* MaxInPipe and MaxInMemPipe without the keys */
  TraceModel_NameArraySize = 10000    /* the array handed to the getnames entry */
};

/* Exception field of an instruction packet. */
enum {
  TraceModelException_None = 0,
  TraceModelException_FetchAbort = 1,
  TraceModelException_DataAbort = 2,
  TraceModelException_Interrupt = 3
};

/* A list node of both pools: lists are singly linked and pushed at the head. */
typedef struct TraceModelNode {
  struct TraceModelNode *next;
  void *packet;
} TraceModelNode;

/* The request a model passes to the issue function (16 bytes). */
typedef struct TraceModelIssueRequest {
  uint32_t id_low;
  uint32_t id_high;
  uint32_t address;
  uint32_t instruction_set;
} TraceModelIssueRequest;

/* The fetch record of the instruction (eight words). */
typedef struct TraceModelFetchRecord {
  uint32_t instruction; /* in 32-bit form */
  uint32_t raw;
  uint32_t address;
  uint32_t next_address;
  uint32_t cycles_low; /* fetch completion cycle */
  uint32_t cycles_high;
  uint32_t instruction_set;
  uint32_t size;
} TraceModelFetchRecord;

/* One instruction the simulator executed for the model (368 bytes). */
typedef struct InstructionPacket {
  uint32_t issue_low; /* 0: the pipeline's issue counter at the last issue */
  uint32_t issue_high;
  uint32_t dummy;  /* 8: 1 for a packet made for an address not executed */
  uint32_t id_low; /* 12: the instruction count before this instruction */
  uint32_t id_high;
  uint32_t address;         /* 20: 1 for an instruction a debugger call supplied */
  uint32_t instruction_set; /* 24: 0 32-bit, 1 Lisk, 2 bytecode */
  uint32_t size;            /* 28 */
  uint32_t next_id_low;     /* 32 */
  uint32_t next_id_high;
  uint32_t next_address;         /* 40 */
  uint32_t next_instruction_set; /* 44 */
  uint32_t zero48;
  TraceModelFetchRecord fetch; /* 52 */
  uint32_t r15;                /* 84: R15 while the instruction executed */
  uint32_t source_values[16];  /* 88 */
  uint32_t source_mask;        /* 152 */
  uint32_t source_count;       /* 156 */
  uint32_t dest_values[16];    /* 160 */
  uint32_t dest_mask;          /* 224 */
  uint32_t dest_count;         /* 228 */
  uint32_t cpsr_before;        /* 232 */
  uint32_t cpsr_after;         /* 236 */
  uint32_t spsr_before;        /* 240 */
  uint32_t spsr_after;         /* 244 */
  uint32_t conditional;        /* 248: condition neither AL nor 15 */
  uint32_t status_written;     /* 252 */
  uint32_t executed;           /* 256 */
  uint32_t pc_changed;         /* 260 */
  uint32_t exception;          /* 264: TraceModelException_* */
  uint32_t shift_kind;         /* 268: 0 none, 1 scaled register offset, 2 shifted data-processing operand */
  uint32_t shift_type;         /* 272: 0 LSL, 1 LSR, 2 ASR, 3 ROR */
  uint32_t shift_amount;       /* 276 */
  uint32_t memory_count;       /* 280 */
  uint32_t *memory_packets[TraceModel_MemoryListSize]; /* 284: each the address of a packet's side word */
  void *extra;                                         /* 364: the model's own buffer, or null */
} InstructionPacket;

/* One memory access of an instruction (44 bytes); the model knows it by the
 * address of its side word. */
typedef struct MemoryPacket {
  uint32_t reserved; /* 0 */
  uint32_t side;     /* 4: 1 data access, 0 instruction fetch */
  uint32_t kind;     /* 8: the access kind */
  uint32_t address;  /* 12 */
  uint32_t zero16[4];
  uint32_t aborted;         /* 32 */
  void *data;               /* 36: the model's buffer, made when it first claims the packet */
  InstructionPacket *owner; /* 40 */
} MemoryPacket;

/* The timed access entries the pool keeps while the wrappers stand in them. */
typedef int TraceModel_MemoryEntryProc(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time);

/* The memory-packet pool (44 bytes). */
typedef struct MemoryPacketPool {
  uint32_t reserved;        /* 0 */
  TraceModelNode *issued;   /* 4 */
  TraceModelNode *to_issue; /* 8: recorded, not yet claimed by the model */
  TraceModelNode *empties;  /* 12 */
  uint32_t allocated;       /* 16 */
  uint32_t retired_low;     /* 20 */
  uint32_t retired_high;
  uint32_t max_in_mem_pipe;                     /* 28 */
  TraceModel_MemoryEntryProc *saved_data_read;  /* 32 */
  TraceModel_MemoryEntryProc *saved_data_write; /* 36 */
  TraceModel_MemoryEntryProc *saved_fetch;      /* 40 */
} MemoryPacketPool;

/* The functions a model calls through the pipeline record. */
typedef void TraceModel_RetireInstructionProc(struct TraceModelPipeline *pipeline, InstructionPacket *packet);
typedef InstructionPacket *TraceModel_IssuePacketProc(struct TraceModelPipeline *pipeline,
                                                      const TraceModelIssueRequest *request, uint32_t extra_size);
typedef void TraceModel_RetireMemPacketProc(struct TraceModelPipeline *pipeline, MemoryPacket *packet);
typedef MemoryPacket *TraceModel_FindMemPacketProc(struct TraceModelPipeline *pipeline, uint32_t *side_word,
                                                   uint32_t buffer_size);
typedef const char *TraceModel_DescribePacketProc(InstructionPacket *packet);

/* The library's entry points, each named "<base name>_<entry>". */
typedef uint32_t TraceModel_ElaborateProc(struct TraceModelPipeline *pipeline); /* "_elaborate": handle, 0 fails */
typedef void TraceModel_HandleProc(uint32_t handle);                            /* "_init", "_execute_A/B" */
typedef void TraceModel_GetNamesProc(uint32_t handle, int *count, char **names, int size); /* "_getnames" */
typedef int *TraceModel_GetStateProc(uint32_t handle, const char *name);                   /* "_getstate" */
typedef void TraceModel_VcdSwitchProc(uint32_t handle, uint32_t flags);                    /* "_vcd_switch" */

/* The pipeline record handed to the library (104 bytes). */
typedef struct TraceModelPipeline {
  TraceModel_RetireInstructionProc *retire_instruction; /* 0 */
  TraceModel_IssuePacketProc *issue_packet;             /* 4 */
  TraceModel_RetireMemPacketProc *retire_mem_packet;    /* 8 */
  TraceModel_FindMemPacketProc *find_mem_packet;        /* 12 */
  TraceModel_DescribePacketProc *describe_packet;       /* 16 */
  void *state;                                          /* 20: the simulator instance */
  TraceModelNode *issued;                               /* 24: newest first */
  InstructionPacket *prepared;                          /* 28: executed, not yet issued */
  TraceModelNode *empties;                              /* 32 */
  uint32_t allocated;                                   /* 36 */
  uint32_t handle;                                      /* 40: from elaborate; 0 without a library */
  TraceModel_HandleProc *execute_a;                     /* 44 */
  TraceModel_HandleProc *execute_b;                     /* 48 */
  TraceModel_GetNamesProc *getnames;                    /* 52 */
  TraceModel_GetStateProc *getstate;                    /* 56 */
  TraceModel_VcdSwitchProc *vcd_switch;                 /* 60 */
  uint32_t running;                                     /* 64 */
  uint32_t cycles_low;                                  /* 68 */
  uint32_t cycles_high;
  uint32_t retired_low; /* 76: instructions retired */
  uint32_t retired_high;
  uint32_t issue_low; /* 84: issue counter */
  uint32_t issue_high;
  uint32_t phase;         /* 92: 0 next call is execute_A, 1 execute_B */
  uint32_t max_in_pipe;   /* 96 */
  MemoryPacketPool *pool; /* 100 */
} TraceModelPipeline;

#define TRACE_MODEL_ASSERT(condition, text) static_assert(condition, text)
#if UINTPTR_MAX == 0xFFFFFFFFu
TRACE_MODEL_ASSERT(sizeof(TraceModelPipeline) == 104, "the pipeline record is 104 bytes");
TRACE_MODEL_ASSERT(offsetof(TraceModelPipeline, state) == 20 && offsetof(TraceModelPipeline, issued) == 24 &&
                       offsetof(TraceModelPipeline, handle) == 40 && offsetof(TraceModelPipeline, running) == 64 &&
                       offsetof(TraceModelPipeline, cycles_low) == 68 &&
                       offsetof(TraceModelPipeline, retired_low) == 76 &&
                       offsetof(TraceModelPipeline, issue_low) == 84 && offsetof(TraceModelPipeline, phase) == 92 &&
                       offsetof(TraceModelPipeline, max_in_pipe) == 96 && offsetof(TraceModelPipeline, pool) == 100,
                   "pipeline record offsets");
TRACE_MODEL_ASSERT(sizeof(InstructionPacket) == 368, "an instruction packet is 368 bytes");
TRACE_MODEL_ASSERT(
    offsetof(InstructionPacket, id_low) == 12 && offsetof(InstructionPacket, next_id_low) == 32 &&
        offsetof(InstructionPacket, fetch) == 52 && offsetof(InstructionPacket, r15) == 84 &&
        offsetof(InstructionPacket, source_mask) == 152 && offsetof(InstructionPacket, dest_values) == 160 &&
        offsetof(InstructionPacket, cpsr_before) == 232 && offsetof(InstructionPacket, conditional) == 248 &&
        offsetof(InstructionPacket, exception) == 264 && offsetof(InstructionPacket, memory_count) == 280 &&
        offsetof(InstructionPacket, memory_packets) == 284 && offsetof(InstructionPacket, extra) == 364,
    "instruction packet offsets");
TRACE_MODEL_ASSERT(sizeof(MemoryPacketPool) == 44 && offsetof(MemoryPacketPool, retired_low) == 20 &&
                       offsetof(MemoryPacketPool, max_in_mem_pipe) == 28 &&
                       offsetof(MemoryPacketPool, saved_data_read) == 32 &&
                       offsetof(MemoryPacketPool, saved_fetch) == 40,
                   "the memory-packet pool is 44 bytes");
TRACE_MODEL_ASSERT(sizeof(MemoryPacket) == 44 && offsetof(MemoryPacket, side) == 4 &&
                       offsetof(MemoryPacket, aborted) == 32 && offsetof(MemoryPacket, data) == 36 &&
                       offsetof(MemoryPacket, owner) == 40,
                   "a memory packet is 44 bytes");
TRACE_MODEL_ASSERT(sizeof(TraceModelNode) == 8, "a list node is two words");
#else
TRACE_MODEL_ASSERT(sizeof(TraceModelPipeline) == 168 && offsetof(TraceModelPipeline, issued) == 48 &&
                       offsetof(TraceModelPipeline, handle) == 76 && offsetof(TraceModelPipeline, running) == 120 &&
                       offsetof(TraceModelPipeline, pool) == 160,
                   "the pipeline record with pointer-sized words");
TRACE_MODEL_ASSERT(sizeof(InstructionPacket) == 456 && offsetof(InstructionPacket, memory_packets) == 288 &&
                       offsetof(InstructionPacket, extra) == 448,
                   "an instruction packet with pointer-sized words");
TRACE_MODEL_ASSERT(sizeof(MemoryPacketPool) == 72 && sizeof(MemoryPacket) == 56 && sizeof(TraceModelNode) == 16,
                   "the pool, memory packet and node with pointer-sized words");
#endif
TRACE_MODEL_ASSERT(sizeof(TraceModelIssueRequest) == 16 && sizeof(TraceModelFetchRecord) == 32,
                   "the issue request is 16 bytes, the fetch record 32");
#undef TRACE_MODEL_ASSERT

#ifdef __cplusplus
}
#endif

#endif
