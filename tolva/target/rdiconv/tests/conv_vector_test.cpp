// The "RDI150t100" vector over the scripted agent's RDI 1.0 face: opening
// through CONVERTERSTATE, the mode mapping, the one module, the log lines
// and mask, and the answers of entries the target does not offer.
#include <stdio.h>
#include <string.h>

#include <functional>

#include "conv_fixture.h"
#include "rdi_info.h"

namespace conv_test {
namespace {

using Vector = ConvFixture;

// Drives the converter through its vector and checks three things: the result codes, the calls the
// scripted agent logged, and the text the host interface captured. Tests call make() first and
// then usually open_agent(), which fills the handle that later calls pass back; that handle is the
// converter state itself. Where a test clears the agent's log or the host's text midway, the next
// expectation covers only what happened after the clearing. Numeric results such as 128, 129 and
// 254 are compared literally.
constexpr const char *kBanner = "RDI 1.5->1.0 Protocol converter vsn 0.1 [Aug 12 2003]\n";

TEST_F(Vector, OpenAgentFindsTheStateInTheTreeOpensTheTargetAndPrintsTheBanner) {
  make();
  ASSERT_NE(nullptr, vector);
  EXPECT_STREQ("RDI150t100", vector->name);
  EXPECT_EQ(0, open_agent());
  // The handle is the state's own address, so the test can look at the state's fields directly.
  EXPECT_EQ(static_cast<void *>(state), handle);
  EXPECT_EQ(0, state->closed);
  EXPECT_EQ(host.hostif(), state->hostif);
  EXPECT_EQ(kBanner, host.text());
  // The target is opened with the type and the client's host interface.
  std::vector<testkit::CallRecord> opens = agent.log().records_of("RDI_Open");
  ASSERT_EQ(1u, opens.size());
  EXPECT_EQ(0u, opens[0].args.at(0));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(host.hostif()), opens[0].args.at(2));
  // A reopen takes the handle's state and prints no banner.
  host.clear();
  // The tree and host interface may be null here because type 1 marks a reopen, which works from
  // the handle filled by the first open. The target is still opened again, hence two RDI_Open
  // records below.
  EXPECT_EQ(0, vector->open_agent(&handle, 1, nullptr, nullptr, nullptr));
  EXPECT_EQ("", host.text());
  EXPECT_EQ(2u, calls_of("RDI_Open").size());
}

TEST_F(Vector, AStateTheTreeNamesIsAcceptedOnlyWhileItLives) {
  make();
  struct Case {
    const char *value;  // CONVERTERSTATE; null: absent
  };
  char live_text[32];
  // Writes the state's address plus 8 in hex: a state at 0x1000 gives "1008". The value lies close
  // to a live state but is not its start, so only an exact match may be accepted.
  snprintf(live_text, sizeof live_text, "%llx", static_cast<unsigned long long>(uintptr_t(state) + 8));
  for (const char *value :
       {static_cast<const char *>(nullptr), "12345678", "0", static_cast<const char *>(live_text)}) {
    ToolConf *forged = ToolConf_New(-1);
    if (value) ToolConf_UpdateTagged(forged, "CONVERTERSTATE", value);
    // Starts as a non-null pointer so that the null check below proves the refused open cleared
    // it.
    RDI_AgentHandle out = reinterpret_cast<RDI_AgentHandle>(1);
    EXPECT_EQ(129, vector->open_agent(&out, 0, forged, host.hostif(), nullptr)) << (value ? value : "<absent>");
    EXPECT_EQ(nullptr, out);
    ToolConf_Reset(forged);
  }
  // A freed state's value is stale.
  RDIConv_Free(state);
  // Nulled because the fixture's destructor passes this member to RDIConv_Free, and the state has
  // already been freed.
  state = nullptr;
  // The tree is the one make() was given, yet the open is refused now that the state is gone. The
  // handle is null at this point, so the close after it answers 128.
  EXPECT_EQ(129, open_agent());
  EXPECT_EQ(128, vector->close(handle));
  EXPECT_TRUE(calls_of("RDI_Open").empty());
  EXPECT_EQ("", host.text());
}

TEST_F(Vector, OpenOnAnOpenTargetAnswersWithoutTheTargetUnlessReopening) {
  make();
  ASSERT_EQ(0, open_agent());
  // Type 0 on an open target succeeds without a second RDI_Open, while type 1 in the next call
  // forces one, taking the count from 1 to 2.
  EXPECT_EQ(0, vector->open(handle, 0, tree, host.hostif(), nullptr));
  EXPECT_EQ(1u, calls_of("RDI_Open").size());
  EXPECT_EQ(0, vector->open(handle, 1, tree, host.hostif(), nullptr));
  EXPECT_EQ(2u, calls_of("RDI_Open").size());
  // Closed, a plain open reaches the target again.
  EXPECT_EQ(0, vector->close(handle));
  EXPECT_EQ(1, state->closed);
  EXPECT_EQ(0, vector->close_agent(handle));
  EXPECT_EQ(1u, calls_of("RDI_Close").size());  // the agent close of a closed target calls nothing
  // The log is not cleared in this test, so the count is cumulative: first open, reopen, and this
  // open after the close make 3.
  EXPECT_EQ(0, vector->open(handle, 0, tree, host.hostif(), nullptr));
  EXPECT_EQ(3u, calls_of("RDI_Open").size());
  EXPECT_EQ(0, state->closed);
  // A failed open keeps it closed.
  vector->close(handle);
  // The refusal applies to the next open only. The target's own error must come back unchanged,
  // and the closed flag must stay 1 so that the converter does not take the target for open.
  agent.refuse_next(RDIEntry_Open, RDIError_UnableToInitialise);
  EXPECT_EQ(RDIError_UnableToInitialise, vector->open(handle, 0, tree, host.hostif(), nullptr));
  EXPECT_EQ(1, state->closed);
}

TEST_F(Vector, ModesBelowFourPassAndOthersGainTheThirtyTwoBitBit) {
  make();
  ASSERT_EQ(0, open_agent());
  struct Case {
    unsigned mode;
    const char *seen;
  };
  // Modes 0 to 3 pass unchanged; a higher mode has 0x10 set. Mode 4 becomes 0x14, while 0x13 and
  // 0xFF already contain that bit and look the same on the target's side.
  const Case cases[] = {{3, "RDI_CPURead(m0, 0x3, 0x1) = 0"},
                        {0, "RDI_CPURead(m0, 0x0, 0x1) = 0"},
                        {0x13, "RDI_CPURead(m0, 0x13, 0x1) = 0"},
                        {4, "RDI_CPURead(m0, 0x14, 0x1) = 0"},
                        {0xFF, "RDI_CPURead(m0, 0xff, 0x1) = 0"}};
  for (const Case &c : cases) {
    // Cleared for each case so that the comparison with a one-element vector also proves that a
    // single read reached the target.
    agent.log().clear();
    uint32_t value = 0;
    EXPECT_EQ(0, vector->cpu_read(handle, c.mode, 1, &value));
    EXPECT_EQ(std::vector<std::string>{c.seen}, calls_of("RDI_CPURead")) << c.mode;
  }
  agent.log().clear();
  uint32_t value = 0x1234;
  EXPECT_EQ(0, vector->cpu_write(handle, 4, 1, &value));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m0, 0x14, 0x1, 0x1234) = 0"}, calls_of("RDI_CPUWrite"));
}

TEST_F(Vector, TheAgentHasOneQorModuleWrittenOnlyWhenThereIsRoom) {
  make();
  ASSERT_EQ(0, open_agent());
  RDIModuleEntry entries[2];
  // The filler shows which bytes the converter wrote: an entry still starting with 0xEE was left
  // alone.
  memset(entries, 0xEE, sizeof entries);
  // The count goes in as the room available and comes out as the number of modules. With room for
  // 0 it still returns 1 but writes no entry; with room for 2 it fills the first and leaves the
  // second.
  uint32_t count = 0;
  EXPECT_EQ(0, vector->info(handle, RDIInfo_Modules, &count, entries));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(uint8_t(0xEE), reinterpret_cast<const uint8_t *>(entries)[0]);
  count = 2;
  EXPECT_EQ(0, vector->info(handle, RDIInfo_Modules, &count, entries));
  EXPECT_EQ(1u, count);
  EXPECT_STREQ("Qor", entries[0].type);
  EXPECT_STREQ("Qor1", entries[0].name);
  EXPECT_EQ(nullptr, entries[0].rdi);
  EXPECT_EQ(static_cast<void *>(state), entries[0].handle);
  EXPECT_EQ(uint8_t(0xEE), reinterpret_cast<const uint8_t *>(&entries[1])[0]);
  // A null count is accepted too. The empty log at the end shows that the converter answers these
  // two codes itself, without asking the target.
  EXPECT_EQ(0, vector->info(handle, RDIInfo_Modules, nullptr, nullptr));
  EXPECT_EQ(0, vector->info(handle, RDIInfo_Modifiable, nullptr, nullptr));
  EXPECT_TRUE(calls_of("RDI_Info").empty());
}

TEST_F(Vector, TheLogMaskTurnsOnTheConvLines) {
  make();
  ASSERT_EQ(0, open_agent());
  host.clear();
  uint32_t value = 0;
  uint32_t block[15] = {};
  // Mask 0x7FFF selects fifteen registers, bits 0 to 14, which is why the block holds 15 words.
  vector->cpu_read(handle, 0x13, 0x7FFF, block);
  EXPECT_EQ("", host.text());
  uint32_t mask = 0x80;
  vector->info(handle, RDIInfo_SetLog, &mask, nullptr);
  EXPECT_EQ(1u, calls_of("RDI_Info").size());  // the target is asked too
  // Drops whatever the mask change printed, so that the long comparison below starts with the
  // register read.
  host.clear();
  vector->cpu_read(handle, 0x13, 0x7FFF, block);
  RDI_ModuleHandle module = nullptr;
  RDI_PointHandle point = RDI_NoPointHandle;
  // The 1 is printed as T in the log line, and the 0 passed to step below as F. The module handle
  // comes back as the converter state even though it went in null.
  vector->execute(handle, &module, 1, &point);
  EXPECT_EQ(static_cast<void *>(state), module);
  vector->step(handle, &module, 0, 3, &point);
  // The code is logged in decimal: 0x1234 is 4660.
  vector->info(handle, 0x1234, nullptr, nullptr);
  vector->info(handle, RDIInfo_Modules, nullptr, nullptr);
  // A null argument leaves the mask as it is.
  vector->info(handle, RDIInfo_SetLog, nullptr, nullptr);
  uint32_t count = 4;
  vector->read(handle, 0x8000, &value, &count, 2);
  // One string covers all the calls, so it checks their order as well as their text. The SetLog
  // line shows 0x00000080, the mask still in force after the null argument.
  EXPECT_EQ(
      "Conv: RDI_CPURead(0x13, 0x00007fff)\n"
      "Conv: RDI_Execute(T)\n"
      "Conv: RDI_Step(F, 3)\n"
      "Conv: RDI_Info: Unknown RDI code 4660\n"
      "Conv: RDI_Info: RDIInfo_Modules\n"
      "Conv: RDI_Info: RDIInfo_SetLog: 0x00000080\n"
      "Conv: RDI_Read(0x00008000, 4, 2)\n",
      host.text());
  // A zero mask silences the lines again; the text is cleared after the change so that only the
  // following read could add to it.
  mask = 0;
  vector->info(handle, RDIInfo_SetLog, &mask, nullptr);
  host.clear();
  vector->cpu_read(handle, 0x13, 0x7FFF, block);
  EXPECT_EQ("", host.text());
}

// Every entry with one target entry withheld: what the entry answers.
TEST_F(Vector, EntriesTheTargetDoesNotOfferAnswerTheirOwnResults) {
  make();
  ASSERT_EQ(0, open_agent());
  uint32_t word = 0, count = 4;
  RDI_PointHandle point = 0;
  RDI_ModuleHandle module = nullptr;
  unsigned actual = 0;
  char text[16];
  struct Case {
    const char *name;
    // Locates the function pointer to blank inside the 1.0 vector, so one loop can withhold a
    // different entry for each row.
    size_t offset;  // of the 1.0 entry withheld
    std::function<intptr_t()> call;
    intptr_t result;
  };
  // Missing reads, writes, runs and configuration calls answer 254, setting a point 148, and
  // clearing or inquiring about one 145. Calls that return a list or message answer null or 0, a
  // close succeeds, and an open gives 129. The open row passes type 1, so it cannot be answered by
  // the shortcut for a target that is already open.
  const Case cases[] = {
      {"read", offsetof(RDI10ProcVec, read), [&] { return vector->read(handle, 0, &word, &count, 0); }, 254},
      {"write", offsetof(RDI10ProcVec, write), [&] { return vector->write(handle, &word, 0, &count, 0); }, 254},
      {"cpu read", offsetof(RDI10ProcVec, cpu_read), [&] { return vector->cpu_read(handle, 0, 1, &word); }, 254},
      {"cpu write", offsetof(RDI10ProcVec, cpu_write), [&] { return vector->cpu_write(handle, 0, 1, &word); }, 254},
      {"cp read", offsetof(RDI10ProcVec, cp_read), [&] { return vector->cp_read(handle, 1, 1, &word); }, 254},
      {"cp write", offsetof(RDI10ProcVec, cp_write), [&] { return vector->cp_write(handle, 1, 1, &word); }, 254},
      {"set break", offsetof(RDI10ProcVec, set_break),
       [&] { return vector->set_break(handle, 0x100, 0, 0, nullptr, &point); }, 148},
      {"clear break", offsetof(RDI10ProcVec, clear_break), [&] { return vector->clear_break(handle, 1); }, 145},
      {"set watch", offsetof(RDI10ProcVec, set_watch),
       [&] { return vector->set_watch(handle, 0x100, 0, 0, 0, nullptr, &point); }, 148},
      {"clear watch", offsetof(RDI10ProcVec, clear_watch), [&] { return vector->clear_watch(handle, 1); }, 145},
      {"execute", offsetof(RDI10ProcVec, execute), [&] { return vector->execute(handle, &module, 0, &point); }, 254},
      {"step", offsetof(RDI10ProcVec, step), [&] { return vector->step(handle, &module, 0, 1, &point); }, 254},
      {"info", offsetof(RDI10ProcVec, info), [&] { return vector->info(handle, 0x99, nullptr, nullptr); }, 254},
      {"point inquiry", offsetof(RDI10ProcVec, point_inquiry),
       [&] { return vector->point_inquiry(handle, &word, 0, 0, &word); }, 145},
      {"add config", offsetof(RDI10ProcVec, add_config), [&] { return vector->add_config(handle, 4); }, 254},
      {"load config data", offsetof(RDI10ProcVec, load_config_data),
       [&] { return vector->load_config_data(handle, 1, "x"); }, 254},
      {"select config", offsetof(RDI10ProcVec, select_config),
       [&] { return vector->select_config(handle, 0, "a", 0, 0, &actual); }, 254},
      {"driver names", offsetof(RDI10ProcVec, driver_names), [&] { return intptr_t(vector->driver_names(handle)); },
       0},
      {"cpu names", offsetof(RDI10ProcVec, cpu_names), [&] { return intptr_t(vector->cpu_names(handle)); }, 0},
      {"error message", offsetof(RDI10ProcVec, err_mess),
       [&] { return vector->err_mess(handle, text, sizeof text, 5); }, 0},
      {"load agent", offsetof(RDI10ProcVec, load_agent),
       [&] { return vector->load_agent(handle, 0, 0, nullptr, nullptr); }, 254},
      {"target is dead", offsetof(RDI10ProcVec, target_is_dead), [&] { return vector->target_is_dead(handle); }, 0},
      {"close", offsetof(RDI10ProcVec, close), [&] { return vector->close(handle); }, 0},
      {"open", offsetof(RDI10ProcVec, open), [&] { return vector->open(handle, 1, tree, nullptr, nullptr); }, 129},
  };
  // Kept as a copy because each row blanks a pointer in target10 itself, the very vector whose
  // address make() handed to the converter.
  const RDI10ProcVec full = target10;
  for (const Case &c : cases) {
    // Restoring the whole vector first means that exactly one entry is missing in each row.
    target10 = full;
    memset(reinterpret_cast<char *>(&target10) + c.offset, 0, sizeof(void *));
    agent.log().clear();
    EXPECT_EQ(c.result, c.call()) << c.name;
    // The empty log proves that the converter did not fall back on some other target entry.
    EXPECT_EQ("", agent.log().text()) << c.name;
  }
  // The full vector is put back so that the null-state checks, and the fixture's clean-up after
  // them, do not run with an entry still withheld.
  target10 = full;
  // A null state.
  EXPECT_EQ(128, vector->read(nullptr, 0, &word, &count, 0));
  EXPECT_EQ(128, vector->execute(nullptr, &module, 0, &point));
  EXPECT_EQ(0, vector->err_mess(nullptr, text, sizeof text, 5));
  EXPECT_EQ(nullptr, vector->cpu_names(nullptr));
  EXPECT_EQ(nullptr, RDIConv_CPUNames(nullptr));
}

TEST_F(Vector, CallsReachTheTargetWithTheirArguments) {
  agent.set_cpu_names({"Corvel-A"});
  agent.set_error_text(77, "seventy-seven");
  make();
  ASSERT_EQ(0, open_agent());
  agent.store_word(0x8000, 0xCAFEF00D);
  uint32_t word = 0, count = 4;
  EXPECT_EQ(0, vector->read(handle, 0x8000, &word, &count, 0));
  EXPECT_EQ(0xCAFEF00Du, word);
  RDI_PointHandle point = RDI_NoPointHandle;
  EXPECT_EQ(0, vector->set_break(handle, 0x8004, 0, 0, nullptr, &point));
  ASSERT_EQ(1u, agent.points().size());
  EXPECT_EQ(0x8004u, agent.points()[0].address);
  // Clears with the handle that set_break stored in point; the empty list afterwards shows that
  // the handle reached the agent intact.
  EXPECT_EQ(0, vector->clear_break(handle, point));
  EXPECT_TRUE(agent.points().empty());
  const RDI_NameList *names = vector->cpu_names(handle);
  ASSERT_NE(nullptr, names);
  EXPECT_STREQ("Corvel-A", names->names[0]);
  char text[32] = {};
  vector->err_mess(handle, text, sizeof text, 77);
  EXPECT_STREQ("seventy-seven", text);
}

}  // namespace
}  // namespace conv_test
