// The trace-model pipeline driven by the test as the model would drive it:
// issue with and without requests, dummies and their retirement, retiring
// twice, the pool limits, claiming and retiring memory packets, the memory
// wrappers' edges, the statistics, and the run loop without a library.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bus_access.h"
#include "instance.h"
#include "pipe_test_support.h"
#include "rdi_info.h"
#include "run_control.h"

namespace trace_model_pipeline_test {

using namespace pipetest;

constexpr int kNotAnswered = 254;
constexpr uint32_t kDataRead = 0x105;  // word, data side

const char *const kStraightProgram =
    "MOV R0, #1\n"
    "MOV R1, #2\n"
    "MOV R2, #3\n"
    "MOV R3, #4\n"
    "MOV R4, #5\n"
    "SWI 0\n";

uint32_t count_list(const TraceModelNode *list) {
  uint32_t count = 0;
  for (; list; list = list->next) ++count;
  return count;
}

uint64_t join(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

void catch_software_interrupt(PipeInstance &machine) {
  uint32_t mask = 1u << 2;
  machine.state()->OwnModule.rdi->info(machine.state(), RDIVector_Catch, &mask, nullptr);
}

// The model's statistics as the Info chain gives them: cycle count,
// instructions retired and CPI %, the last three values appended.
struct PipelineCounters {
  uint64_t cycles, retired, cpi;
};

PipelineCounters pipeline_counters(PipeInstance &machine) {
  uint32_t values[64] = {0};
  uint32_t index = 0;
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_Cycles, values, &index), kNotAnswered);
  EXPECT_GE(index, 6u);
  return PipelineCounters{join(values[index - 5], values[index - 6]), join(values[index - 3], values[index - 4]),
                          join(values[index - 1], values[index - 2])};
}

// Without a library every instruction is issued and retired in its own cycle.
TEST(TraceModelPipeline, WithoutLibraryOneInstructionPerCycle) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  catch_software_interrupt(machine);
  Skiv_RunExecute(machine.state());
  EXPECT_EQ(machine.state()->StopReason, 3u);  // the SWI caught
  EXPECT_EQ(machine.get_register(4), 5u);
  // Five moves and the SWI.
  const PipelineCounters counters = pipeline_counters(machine);
  EXPECT_EQ(counters.cycles, 6u);
  EXPECT_EQ(counters.retired, 6u);
  EXPECT_EQ(counters.cpi, 100u);
  EXPECT_EQ(machine.pipeline()->issued, nullptr);
  EXPECT_EQ(machine.pipeline()->prepared, nullptr);
}

// A request for the prepared id at another address gets a dummy; the dummy
// retires with the real packet issued after it and is not counted.
TEST(TraceModelPipeline, DummyRetiresWithItsRealPacket) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.write_word(0x8044, 0xE3A0902Au);  // MOV R9, #42, never executed
  machine.begin_run();
  TraceModelPipeline *pipeline = machine.pipeline();
  InstructionPacket *first = machine.issue();
  ASSERT_NE(first, nullptr);
  TraceModelIssueRequest wrong = next_of(first);
  wrong.address += 0x40;
  InstructionPacket *dummy = machine.issue(&wrong);
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->dummy, 1u);
  EXPECT_EQ(dummy->id_low, 0xDEADBEEFu);
  EXPECT_EQ(dummy->id_high, 0u);
  EXPECT_EQ(dummy->address, 0xDEADBEEFu);
  EXPECT_EQ(dummy->r15, 0x8044u);
  EXPECT_EQ(dummy->fetch.instruction, 0xE3A0902Au);
  EXPECT_EQ(dummy->next_address, 0x8004u);
  EXPECT_EQ(dummy->next_id_low, 1u);
  ASSERT_NE(pipeline->prepared, nullptr);  // the real next instruction stays prepared
  EXPECT_EQ(pipeline->prepared->address, 0x8004u);
  EXPECT_STREQ(TraceModel_DescribePacket(dummy) + strlen(TraceModel_DescribePacket(dummy)) - 6, " DUMMY");

  const TraceModelIssueRequest right = next_of(first);
  InstructionPacket *second = machine.issue(&right);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->address, 0x8004u);
  EXPECT_EQ(second->dummy, 0u);
  EXPECT_EQ(count_list(pipeline->issued), 3u);
  // Issue numbers count every issue: first 0, dummy 1, second 2.
  EXPECT_EQ(first->issue_low, 0u);
  EXPECT_EQ(dummy->issue_low, 1u);
  EXPECT_EQ(second->issue_low, 2u);

  TraceModel_RetireInstruction(pipeline, first);
  EXPECT_EQ(count_list(pipeline->issued), 2u);
  TraceModel_RetireInstruction(pipeline, second);
  EXPECT_EQ(pipeline->issued, nullptr);
  EXPECT_EQ(count_list(pipeline->empties), 3u);
  EXPECT_EQ(join(pipeline->retired_low, pipeline->retired_high), 2u);
  // Every memory packet (three fetches) went back to the pool's free list.
  EXPECT_EQ(pipeline->pool->to_issue, nullptr);
  EXPECT_EQ(count_list(pipeline->pool->empties), 3u);
  EXPECT_EQ(machine.state()->StopReason, 0u) << machine.host().text();

  // A dummy the model retires by itself is not counted either.
  TraceModelIssueRequest wrong_again = next_of(second);
  wrong_again.address += 0x40;
  InstructionPacket *lone = machine.issue(&wrong_again);
  ASSERT_NE(lone, nullptr);
  ASSERT_EQ(lone->dummy, 1u);
  TraceModel_RetireInstruction(pipeline, lone);
  EXPECT_EQ(join(pipeline->retired_low, pipeline->retired_high), 2u);
  EXPECT_EQ(pipeline->issued, nullptr);
}

// An id already issued, asked for again: the same packet when the address
// agrees, a stopped run when it does not.
TEST(TraceModelPipeline, RequestForAnIssuedId) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  InstructionPacket *first = machine.issue();
  ASSERT_NE(first, nullptr);
  InstructionPacket *second = machine.issue();
  ASSERT_NE(second, nullptr);
  TraceModelIssueRequest again = {first->id_low, first->id_high, 0x8000, 0};
  EXPECT_EQ(machine.issue(&again), first);
  EXPECT_EQ(first->issue_low, 2u);  // stamped anew
  machine.issue();                  // a third instruction prepared and issued
  again.address = 0x9000;
  EXPECT_EQ(machine.issue(&again), nullptr);
  EXPECT_EQ(machine.pipeline()->running, 0u);
  EXPECT_EQ(machine.host().text(), "Asked for a bad PC(00009000)/iset(0) value (expected 00008000 0)\n");
  // Only the run stops: no fatal report.
  EXPECT_EQ(machine.state()->StopReason, 0u);
}

// Retiring a packet a second time stops the run with 129 instead of ending the process.
TEST(TraceModelPipeline, SecondRetireStopsTheRun) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  InstructionPacket *first = machine.issue();
  InstructionPacket *second = machine.issue();
  ASSERT_NE(second, nullptr);
  TraceModel_RetireInstruction(machine.pipeline(), second);
  EXPECT_EQ(machine.state()->StopReason, 0u);
  TraceModel_RetireInstruction(machine.pipeline(), second);
  EXPECT_EQ(machine.state()->StopReason, uint32_t(RDIError_UnableToInitialise));
  EXPECT_NE(machine.host().text().find("Error: instruction to be retired never issued (id 1)!\n"), std::string::npos)
      << machine.host().text();
  EXPECT_EQ(machine.pipeline()->running, 0u);
  EXPECT_EQ(machine.issue(), nullptr);
  // The first packet is still in flight and retires normally.
  machine.host().clear();
  TraceModel_RetireInstruction(machine.pipeline(), first);
  EXPECT_EQ(join(machine.pipeline()->retired_low, machine.pipeline()->retired_high), 2u);
  TraceModel_RetireInstruction(machine.pipeline(), nullptr);
  EXPECT_EQ(machine.host().text(), "WARNING: trying to retire null instruction!");
}

TEST(TraceModelPipeline, InstructionPoolOverflowStopsTheRun) {
  PipeInstance machine("MaxInPipe=2\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  EXPECT_NE(machine.issue(), nullptr);
  EXPECT_NE(machine.issue(), nullptr);
  EXPECT_EQ(machine.issue(), nullptr);
  EXPECT_EQ(machine.state()->StopReason, uint32_t(RDIError_UnableToInitialise));
  EXPECT_NE(machine.host().text().find("Max outstanding instruction packets exceeded (2)\n"
                                       "(use target option MaxInPipe for more?)\n"
                                       "  issued bufffer total 2, (dummies 0)\n"
                                       "  empties total 0, (dummies 0)\n"),
            std::string::npos)
      << machine.host().text();
  EXPECT_EQ(machine.pipeline()->allocated, 2u);
}

TEST(TraceModelPipeline, MemoryPoolOverflowStopsTheRun) {
  PipeInstance machine("MaxInMemPipe=1\n");
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  ASSERT_NE(machine.issue(), nullptr);  // its fetch takes the one memory packet
  machine.issue();
  EXPECT_EQ(machine.state()->StopReason, uint32_t(RDIError_UnableToInitialise));
  EXPECT_NE(machine.host().text().find("Max outstanding memory packets exceeded (1)\n"
                                       "(use target option MaxInMemPipe for more?)\n"
                                       "  to issued bufffer total 1\n"
                                       "  issued bufffer total 0, (dummies 0)\n"
                                       "  empties total 0, (dummies 0)\n"),
            std::string::npos)
      << machine.host().text();
}

// The model claims a memory packet by its side word and retires it; the
// owner's list forgets it.
TEST(TraceModelPipeline, ClaimAndRetireMemoryPackets) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load("LDR R0, [R1]\n"), "");
  machine.set_register(1, 0x9000);
  machine.begin_run();
  InstructionPacket *packet = machine.issue();
  ASSERT_NE(packet, nullptr);
  ASSERT_EQ(packet->memory_count, 2u);
  TraceModelPipeline *pipeline = machine.pipeline();
  MemoryPacket *data = TraceModel_FindMemPacket(pipeline, packet->memory_packets[1], 16);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->address, 0x9000u);
  EXPECT_EQ(data->side, 1u);
  EXPECT_NE(data->data, nullptr);
  EXPECT_EQ(count_list(pipeline->pool->issued), 1u);
  EXPECT_EQ(count_list(pipeline->pool->to_issue), 1u);
  TraceModel_RetireMemPacket(pipeline, data);
  EXPECT_EQ(packet->memory_packets[1], nullptr);
  EXPECT_EQ(join(pipeline->pool->retired_low, pipeline->pool->retired_high), 1u);
  EXPECT_EQ(machine.state()->StopReason, 0u);
  TraceModel_RetireMemPacket(pipeline, data);
  EXPECT_NE(machine.host().text().find("Error: mem access to be retired never issued (to address 0x00009000)!\n"),
            std::string::npos)
      << machine.host().text();
  EXPECT_EQ(machine.state()->StopReason, uint32_t(RDIError_UnableToInitialise));
}

TEST(TraceModelPipeline, ClaimOfAnUnknownPacketStopsTheRun) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  InstructionPacket *packet = machine.issue();
  ASSERT_NE(packet, nullptr);
  uint32_t stranger = 0;
  EXPECT_EQ(TraceModel_FindMemPacket(machine.pipeline(), &stranger, 0), nullptr);
  const std::string text = machine.host().text();
  EXPECT_EQ(text.find("Can't handle speculative mem access yet :-( \nasked for\n"), 0u) << text;
  EXPECT_NE(text.find("in to issue list :\n0x"), std::string::npos) << text;
  EXPECT_NE(text.find(": side 0 acc 0x5 address 0x8000\nin to issued list :\nin to Empties list :\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(machine.state()->StopReason, uint32_t(RDIError_UnableToInitialise));
}

namespace {

int g_wait_calls = 0;
int always_wait(void *, uint32_t, uint32_t *data, uint32_t, uint64_t *) {
  ++g_wait_calls;
  *data = 0;
  return 0;
}

}  // namespace

// The wrappers' edges: no prepared packet, a full list, an entry that never
// stops answering "wait".
TEST(TraceModelPipeline, MemoryWrapperEdges) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  SkivState *state = machine.state();
  TraceModelPipeline *pipeline = machine.pipeline();
  ASSERT_EQ(state->CachedMemory->data_read, TraceModel_WrapDataRead);
  machine.write_word(0x9000, 0x01020304u);

  // No prepared packet: the access passes through unrecorded.
  uint32_t word = 0;
  uint64_t time = 0;
  EXPECT_EQ(TraceModel_WrapDataRead(state, 0x9000, &word, kDataRead, &time), 1);
  EXPECT_EQ(word, 0x01020304u);
  EXPECT_EQ(pipeline->pool->to_issue, nullptr);

  // A prepared packet takes twenty accesses; the rest are not recorded.
  InstructionPacket owner = {};
  pipeline->prepared = &owner;
  for (int i = 0; i < 25; ++i) {
    word = 0;
    EXPECT_EQ(TraceModel_WrapDataRead(state, 0x9000, &word, kDataRead, &time), 1);
    EXPECT_EQ(word, 0x01020304u);
  }
  EXPECT_EQ(owner.memory_count, 20u);
  EXPECT_EQ(count_list(pipeline->pool->to_issue), 20u);
  EXPECT_EQ(machine.instance()->unrecorded_accesses, 5u);
  TraceModel_ReleaseMemPackets(pipeline, &owner);
  EXPECT_EQ(owner.memory_count, 0u);
  EXPECT_EQ(count_list(pipeline->pool->empties), 20u);

  // An entry that keeps asking for wait states is given up on.
  TraceModel_MemoryEntryProc *saved = pipeline->pool->saved_data_read;
  pipeline->pool->saved_data_read = always_wait;
  g_wait_calls = 0;
  EXPECT_EQ(TraceModel_WrapDataRead(state, 0x9000, &word, kDataRead, &time), 0);
  EXPECT_EQ(g_wait_calls, 1 << 16);
  pipeline->pool->saved_data_read = saved;
  pipeline->prepared = nullptr;
  TraceModel_ReleaseMemPackets(pipeline, &owner);
}

// Freeing the pipeline gives the core its own entries back.
TEST(TraceModelPipeline, FreeRestoresTheMemoryEntries) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  SkivState *state = machine.state();
  EXPECT_EQ(state->CachedMemory->fetch, TraceModel_WrapFetch);
  EXPECT_EQ(state->CachedMemory->data_write, TraceModel_WrapDataWrite);
  ASSERT_EQ(machine.load(kStraightProgram), "");
  machine.begin_run();
  ASSERT_NE(machine.issue(), nullptr);
  ASSERT_NE(machine.issue(), nullptr);
  TraceModel_Free(state);
  EXPECT_EQ(state->TraceModel, nullptr);
  EXPECT_EQ(state->CachedMemory->fetch, Skiv_CachedFetch);
  EXPECT_EQ(state->CachedMemory->data_read, Skiv_CachedDataRead);
  EXPECT_EQ(state->CachedMemory->data_write, Skiv_CachedDataWrite);
  EXPECT_EQ(TraceModel_Statistics(state, RDIInfo_Cycles, nullptr, nullptr), kNotAnswered);
}

namespace {

char g_name_a[] = "Stalls";
char g_name_b[] = "Flushes";
int g_stalls = -1;
int g_reported_names = 0;

void two_names(uint32_t, int *count, char **names, int size) {
  if (size > 1) {
    names[0] = g_name_a;
    names[1] = g_name_b;
  }
  *count = 2;
}

void too_many_names(uint32_t, int *count, char **names, int size) {
  for (int i = 0; i < size; ++i) names[i] = g_name_a;
  *count = g_reported_names;
}

int *stall_state(uint32_t, const char *name) { return strcmp(name, g_name_a) == 0 ? &g_stalls : nullptr; }

}  // namespace

TEST(TraceModelStatistics, ModelCountersComeFirstAndSignExtend) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  TraceModelPipeline *pipeline = machine.pipeline();
  pipeline->getnames = two_names;
  pipeline->getstate = stall_state;
  pipeline->cycles_low = 300;
  pipeline->retired_low = 200;
  uint32_t values[16] = {0};
  uint32_t index = 4;  // after two counters of the core
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_Cycles, values, &index), kNotAnswered);
  ASSERT_EQ(index, 4u + 2 * 5);
  EXPECT_EQ(values[4], 0xFFFFFFFFu);  // Stalls: -1, high word first
  EXPECT_EQ(values[5], 0xFFFFFFFFu);
  EXPECT_EQ(values[6], 0u);  // Flushes: no state
  EXPECT_EQ(values[7], 0u);
  EXPECT_EQ(values[9], 300u);
  EXPECT_EQ(values[11], 200u);
  EXPECT_EQ(values[13], 150u);  // 300 x 100 / 200

  uint8_t slots[6 * 32] = {0};
  uint32_t count = 6;
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_RequestCyclesDesc, &count, slots), kNotAnswered);
  const char *const expected[] = {"Stalls", "Flushes", "Cycle Count", "Instructions Retired", "CPI %"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(slots[32 * i], strlen(expected[i]));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(slots + 32 * i + 1), slots[32 * i]), expected[i]);
  }
  EXPECT_EQ(slots[32 * 5], 0u);
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_RequestCyclesDesc, nullptr, slots), 0);
}

// Two description slots and no model names: "CPI %" finds no room.
TEST(TraceModelStatistics, FullDescriptionBufferAnswers153) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  uint8_t slots[2 * 32] = {0};
  uint32_t count = 2;
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_RequestCyclesDesc, &count, slots), 153);
  EXPECT_EQ(slots[0], 11u);
  EXPECT_EQ(slots[32], 20u);
  // Counting mode: no buffer, one more per name.
  count = 0;
  EXPECT_EQ(TraceModel_Statistics(machine.state(), RDIInfo_RequestCyclesDesc, &count, nullptr), kNotAnswered);
  EXPECT_EQ(count, 3u);
}

// A model that says it has more names than the array holds is taken at the array's size.
TEST(TraceModelStatistics, NameCountIsClampedToTheArray) {
  PipeInstance machine;
  ASSERT_NE(machine.state(), nullptr) << machine.host().text();
  TraceModelPipeline *pipeline = machine.pipeline();
  pipeline->getnames = too_many_names;
  std::vector<uint32_t> values(2 * 20000 + 8, 0);
  for (int reported : {20000, -5}) {
    g_reported_names = reported;
    uint32_t index = 0;
    TraceModel_Statistics(machine.state(), RDIInfo_Cycles, values.data(), &index);
    EXPECT_EQ(index, reported > 0 ? 2u * 10000 + 6 : 6u) << reported;
  }
}

}  // namespace trace_model_pipeline_test
