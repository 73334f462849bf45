// Plug-in models named by META_ instances: the scripted coprocessor library
// found, loaded, told the capabilities, opened as a sub-agent with its modules
// listed, its registers reached by the debugger, closed while the core stands.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "coprocessor.h"
#include "scripted_copro_protocol.h"
#include "test_support.h"

namespace plugin_model_test {
namespace {

using skivtest::ends_with;
using skivtest::kFailedToGetState;
using skivtest::Library;
using skivtest::Simulator;
using skivtest::WorkingSetup;

// The test loads this library itself as well, to reach its counters and vector. The configuration
// names it without the extension.
const char *const kModelLibrary = "skivtest_copro.dll";

// A processor MYCORE with one META_ instance of the given lines.
std::string processor_with_model(const std::string &instance, const std::vector<std::string> &lines) {
  std::string text = ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\nHASMMU=FALSE\nVANTOR=Corvel-A\n";
  text += "{ " + instance + "\n";
  for (const std::string &line : lines) text += line + "\n";
  // Three braces close the instance, then MYCORE, then PROCESSORS; one too few would leave the
  // configuration open.
  text += "}\n}\n}\n";
  return text;
}

// The counters sit in the model library and are read through model_, while the simulator loads the
// same file on its own; both see one copy inside the process.
class PluginModel : public ::testing::Test {
 protected:
  PluginModel() : model_(kModelLibrary) {
    ScriptedCountersProc *counters =
        reinterpret_cast<ScriptedCountersProc *>(model_.symbol("ScriptedModel_Counters"));
    counters_ = counters ? counters() : nullptr;
    // The counters keep running through the whole process, so each test compares with this
    // snapshot and not with zero.
    if (counters_) before_ = *counters_;
  }

  // Only builds the configuration and opens the agent; the answer is returned unchecked, because
  // some tests expect a failure.
  int open(const std::vector<std::string> &lines, const std::string &instance = "META_COPRO=SCRIPTED") {
    setup_.reset(new WorkingSetup(processor_with_model(instance, lines)));
    return simulator_.open_agent(setup_->config.tree());
  }
  int open_model(const std::vector<std::string> &extra = {}) {
    // The library name comes first and the test's own lines follow it inside the same instance.
    std::vector<std::string> lines = {"MODEL_DLL_FILENAME=skivtest_copro"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    return open(lines);
  }
  // Asks for the count with no list, then fetches into a list of that size. With no modules the
  // second call is left out, as there is no storage to fill.
  std::vector<RDIModuleEntry> agent_modules() {
    uint32_t count = 0;
    simulator_.agent_vector()->info(simulator_.agent(), RDIInfo_Modules, &count, nullptr);
    std::vector<RDIModuleEntry> list(count);
    if (count) simulator_.agent_vector()->info(simulator_.agent(), RDIInfo_Modules, &count, list.data());
    return list;
  }
  // The same two steps as agent_modules(), but asked of the processor and not of the agent.
  std::vector<RDIModuleEntry> child_modules() {
    uint32_t count = 0;
    simulator_.info(RDIInfo_ChildModules, &count, nullptr);
    std::vector<RDIModuleEntry> list(count);
    if (count) simulator_.info(RDIInfo_ChildModules, &count, list.data());
    return list;
  }
  // The tests compare this address with the one in the module entries, which works because both
  // come from the same loaded library.
  const RDI_ProcVec *model_vector() const { return model_.sordi()->GetRDIVector(); }

  Library model_;
  const ScriptedCounters *counters_ = nullptr;
  ScriptedCounters before_ = {};
  std::unique_ptr<WorkingSetup> setup_;
  // Declared last and so destroyed first: the simulator goes while its configuration and the model
  // library still exist.
  Simulator simulator_;
};

TEST_F(PluginModel, ModelIsOpenedAsASubAgentOfTheCore) {
  ASSERT_NE(counters_, nullptr);
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  EXPECT_EQ(counters_->opens, before_.opens + 1);
  EXPECT_EQ(counters_->open_type, 0u);
  EXPECT_STREQ(counters_->tag, "META_COPRO");
  EXPECT_STREQ(counters_->value, "SCRIPTED");
  EXPECT_STREQ(counters_->is_agent, "True");
  EXPECT_NE(simulator_.host().text().find(", SCRIPTED"), std::string::npos) << simulator_.host().text();
  // The close count must not have moved while the agent is open; it rises by one only after
  // close_agent.
  EXPECT_EQ(counters_->closes, before_.closes);
  ASSERT_EQ(simulator_.close_agent(), 0);
  EXPECT_EQ(counters_->closes, before_.closes + 1);
  EXPECT_EQ(counters_->close_core_answer, 0) << "the core answered its model while the model closed";
}

TEST_F(PluginModel, ModelWithoutModuleRequestsHasNoModules) {
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  const std::vector<RDIModuleEntry> modules = agent_modules();
  // The one entry is the core itself, so the model adds nothing unless it is asked to.
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_STREQ(modules[0].type, "Qor");
  EXPECT_TRUE(child_modules().empty());
}

TEST_F(PluginModel, ReportedModulesAreListedWithTheModelsVector) {
  ASSERT_EQ(open_model({"SCRIPTED_MODULES=2", "SCRIPTED_CHILD_MODULES=1"}), 0) << simulator_.host().text();
  const std::vector<RDIModuleEntry> modules = agent_modules();
  // The core comes first and the model's two modules follow it: 1 + 2 = 3.
  ASSERT_EQ(modules.size(), 3u);
  EXPECT_STREQ(modules[0].type, "Qor");
  const char *names[] = {"SCR0", "SCR1"};
  for (int i = 0; i < 2; ++i) {
    const RDIModuleEntry &entry = modules[1 + i];
    // "SCRIPTED" fills all eight characters of the field and leaves no room for a terminator, so
    // the length is given explicitly. The names are shorter and are measured with a limit of 8.
    EXPECT_EQ(std::string(entry.type, 8), "SCRIPTED");
    EXPECT_EQ(std::string(entry.name, strnlen(entry.name, 8)), names[i]);
    EXPECT_EQ(entry.rdi, model_vector()) << "a module without a vector is reached through the model's";
    EXPECT_NE(entry.handle, nullptr);
  }
  const std::vector<RDIModuleEntry> children = child_modules();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(std::string(children[0].name, strnlen(children[0].name, 8)), "CHILD0");
  EXPECT_EQ(children[0].rdi, model_vector());
}

TEST_F(PluginModel, ModulesThatNameTheirVectorKeepIt) {
  ASSERT_EQ(open_model({"SCRIPTED_MODULES=1", "SCRIPTED_OWN_VECTOR=TRUE"}), 0) << simulator_.host().text();
  const std::vector<RDIModuleEntry> modules = agent_modules();
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[1].rdi, model_vector());
}

TEST_F(PluginModel, ModelOpenedBigEndianIsAccepted) {
  // An open answer of 241 is not zero, yet it reports the byte order and not an error, so the
  // instance must still open.
  EXPECT_EQ(open_model({"SCRIPTED_OPEN_RESULT=241"}), 0) << simulator_.host().text();
}

TEST_F(PluginModel, ModelThatFailsToOpenFailsTheInstance) {
  // One model that cannot be opened makes the whole agent fail, and no agent handle is left
  // behind.
  EXPECT_EQ(open_model({"SCRIPTED_OPEN_RESULT=129"}), RDIError_UnableToInitialise);
  EXPECT_EQ(simulator_.agent(), nullptr);
  // Only the end of the text is compared, as other messages may have been printed before it: first
  // the model's own failure, then the general one.
  EXPECT_TRUE(ends_with(simulator_.host().text(),
                        std::string("Failed to open sub-agent skivtest_copro.\n") + kFailedToGetState))
      << simulator_.host().text();
}

TEST_F(PluginModel, MetaTagIsMatchedWithoutRegardToCase) {
  ASSERT_NE(counters_, nullptr);
  // The tag differs in case and also in what follows the prefix, so META_ alone marks the instance
  // as a model.
  ASSERT_EQ(open({"MODEL_DLL_FILENAME=skivtest_copro"}, "meta_fp=SCRIPTED"), 0) << simulator_.host().text();
  EXPECT_EQ(counters_->opens, before_.opens + 1);
}

TEST_F(PluginModel, MetaInstanceWithoutTypeOrLibraryIsIgnored) {
  ASSERT_NE(counters_, nullptr);
  // The instance has neither a value after its tag nor a library line. It is passed over without
  // an error, and the open count stays where it was.
  ASSERT_EQ(open({"BOUNCECYCLES=3"}, "META_NOTHING"), 0) << simulator_.host().text();
  EXPECT_EQ(counters_->opens, before_.opens);
}

struct CapabilityCase {
  const char *name;
  std::vector<std::string> lines;
  uint32_t value;
};

// When the setting is absent the model is still told, with the value 0, so the call count rises by
// one in both rows.
const CapabilityCase kCapabilityCases[] = {
    {"Given", {"TARGET_CONTROLLER_CAPABILITIES=6"}, 6},
    {"Absent", {}, 0},
};

// Combines the fixture with the rows, so each row opens its own simulator with the model.
class PluginCapabilities : public PluginModel, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(PluginCapabilities, EntryTableIsToldTheControllersCapabilities) {
  ASSERT_NE(counters_, nullptr);
  ASSERT_EQ(open_model(GetParam().lines), 0) << simulator_.host().text();
  EXPECT_EQ(counters_->capability_calls, before_.capability_calls + 1);
  EXPECT_EQ(counters_->capability_code, 4096);
  EXPECT_EQ(counters_->capability_value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginCapabilities, ::testing::ValuesIn(kCapabilityCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PluginModel, LibraryFoundWithTheSdiExtensionLoads) {
  // The library is copied byte for byte under another name; without binary mode, line-end
  // translation on Windows would damage it.
  std::ifstream source(kModelLibrary, std::ios::binary);
  ASSERT_TRUE(source.good());
  const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  skivtest::TempDirectory models;
  models.write("sdimodel.sdi", bytes);
  // The variable points the search at the temporary directory. The configured name has no
  // extension, so .sdi has to be found by the search itself.
  skivtest::ScopedVariable path("QORDLL", models.path().c_str());
  EXPECT_EQ(open({"MODEL_DLL_FILENAME=sdimodel"}), 0) << simulator_.host().text();
  // The copy is a module of its own with its own counters, so the test looks at the printed text
  // and not at counters_.
  EXPECT_NE(simulator_.host().text().find(", SCRIPTED"), std::string::npos);
  // Closed here, before the local directory object goes out of scope, since Windows does not
  // delete a library file that is still loaded.
  simulator_.close_agent();
}

// ---- the debugger's way to the model's coprocessor registers ----

TEST_F(PluginModel, DebuggerWritesAndReadsTheModelsRegisters) {
  ASSERT_EQ(open_model({"SCRIPTED_COPROCESSOR=7", "SCRIPTED_MODULES=1"}), 0) << simulator_.host().text();
  const RDI_ProcVec *vector = simulator_.processor_vector();
  RDI_ModuleHandle module = simulator_.processor_handle();
  // Registers 0 and 1 are one word, 2 and 3 two words.
  const uint32_t written[6] = {0x11, 0x22, 0x33, 0x34, 0x41, 0x42};
  // Mask 0x0F selects registers 0 to 3, which take 1 + 1 + 2 + 2 = 6 words, packed in register
  // order.
  ASSERT_EQ(vector->cp_write(module, 7, 0x0F, written), 0);
  uint32_t read[4] = {0, 0, 0, 0xEEEEEEEEu};
  // Mask 0x0A selects registers 1 and 3: one word, 0x22, then two, 0x41 and 0x42. The fourth word
  // is a guard.
  ASSERT_EQ(vector->cp_read(module, 7, 0x0A, read), 0);
  EXPECT_EQ(read[0], 0x22u);
  EXPECT_EQ(read[1], 0x41u);
  EXPECT_EQ(read[2], 0x42u);
  EXPECT_EQ(read[3], 0xEEEEEEEEu) << "no more words than the registers have";
  // The model holds what the debugger wrote.
  const std::vector<RDIModuleEntry> modules = agent_modules();
  ASSERT_EQ(modules.size(), 2u);
  uint32_t both[2] = {0, 0};
  // The register number 2 travels as the pointer value. Asking the model directly shows that the
  // write reached it and was not merely remembered by the core.
  ASSERT_EQ(model_vector()->info(modules[1].handle, Scripted_Register, reinterpret_cast<void *>(2), both), 0);
  EXPECT_EQ(both[0], 0x33u);
  EXPECT_EQ(both[1], 0x34u);
}

TEST_F(PluginModel, RegisterWithoutASizeEndsTheTransfer) {
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  const RDI_ProcVec *vector = simulator_.processor_vector();
  RDI_ModuleHandle module = simulator_.processor_handle();
  // Register 4 has no access (size 0): neither read nor written, and the
  // values after it are never taken.
  uint32_t read[8] = {0};
  // Mask 0x10 is bit 4 alone, so the transfer ends at its first register and answers with an
  // error.
  EXPECT_EQ(vector->cp_read(module, 10, 0x10, read), RDIError_UnknownCoPro);
  const uint32_t written[1] = {0x99};
  EXPECT_EQ(vector->cp_write(module, 10, 0x10, written), RDIError_UnknownCoPro);
}

TEST_F(PluginModel, CoprocessorWithoutHandlersCannotBeReachedByTheDebugger) {
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  const RDI_ProcVec *vector = simulator_.processor_vector();
  RDI_ModuleHandle module = simulator_.processor_handle();
  uint32_t values[2] = {1, 2};
  EXPECT_EQ(vector->cp_read(module, 3, 1, values), RDIError_UnknownCoPro);
  EXPECT_EQ(vector->cp_write(module, 3, 1, values), RDIError_UnknownCoPro);
  // An empty mask asks for no register, so no handler is needed and the answer is 0 even for this
  // number.
  EXPECT_EQ(vector->cp_read(module, 3, 0, values), 0);
}

TEST_F(PluginModel, RegisterDescriptionThroughTheProcessorInfo) {
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  uint32_t number = 10;
  // One word for the count and four words for each of four entries.
  uint32_t buffer[1 + 4 * 4];
  memset(buffer, 0, sizeof buffer);
  // The first word has two uses: on the way in it says how many entries fit, on the way out how
  // many were filled.
  buffer[0] = 4;
  ASSERT_EQ(simulator_.info(RDIInfo_RequestCoProDesc, &number, buffer), 0);
  // Only a size "like the one before" joins a run: registers 0 and 1 of the
  // same size are two entries.
  ASSERT_EQ(buffer[0], 4u);
  const CoprocessorRegisterDescription *entries =
      reinterpret_cast<const CoprocessorRegisterDescription *>(buffer + 1);
  // Registers 2 and 3 share one entry of 8 bytes. Register 4 gets an entry too, with size and
  // access both 0.
  const struct {
    uint16_t first, last;
    uint32_t size;
    uint8_t access;
  } expected[4] = {{0, 0, 4, 3}, {1, 1, 4, 3}, {2, 3, 8, 3}, {4, 4, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].first_register, expected[i].first);
    EXPECT_EQ(entries[i].last_register, expected[i].last);
    EXPECT_EQ(entries[i].size, expected[i].size);
    EXPECT_EQ(entries[i].access, expected[i].access);
  }
  // The description just received is handed back unchanged and has to be accepted.
  EXPECT_EQ(simulator_.info(RDIInfo_DescribeCoPro, &number, buffer), 0);
  // Entry 2 covers registers 2 and 3. Changing its size from 8 to 4 contradicts the model, and the
  // description is rejected.
  reinterpret_cast<CoprocessorRegisterDescription *>(buffer + 1)[2].size = 4;
  EXPECT_EQ(simulator_.info(RDIInfo_DescribeCoPro, &number, buffer), RDIError_BadCoProState);
  // There is now room for three entries where four are needed, so the request is refused.
  buffer[0] = 3;
  EXPECT_EQ(simulator_.info(RDIInfo_RequestCoProDesc, &number, buffer), RDIError_BufferFull);
  number = 11;
  EXPECT_EQ(simulator_.info(RDIInfo_RequestCoProDesc, &number, buffer), RDIError_UnknownCoPro);
}

TEST_F(PluginModel, CoprocessorAccessServiceReachesTheDescriptionHandler) {
  ASSERT_EQ(open_model(), 0) << simulator_.host().text();
  // The service is answered as a function and the state to pass to it, in this order, so the local
  // struct has to keep the two fields as they are.
  struct {
    int (*function)(void *state, uint32_t number, unsigned request, uint32_t value, uint32_t *data);
    void *state;
  } service = {nullptr, nullptr};
  // The service is looked up by its name; the cast is needed only because the info call takes
  // plain, non-const pointers.
  ASSERT_EQ(simulator_.info(RDIInfo_GetCoreService, const_cast<char *>("CoprocessorAccess"), &service), 0);
  ASSERT_NE(service.function, nullptr);
  EXPECT_EQ(service.function(service.state, 10, CoprocessorRequest_RegisterCount, 0, nullptr),
            Scripted_RegisterCount);
  // The size here is in words: register 2 gives 2, where the description above lists the same
  // register with 8 bytes.
  EXPECT_EQ(service.function(service.state, 10, CoprocessorRequest_RegisterSize, 2, nullptr), 2);
  // A request number the handler does not know comes back as an error through the same call.
  EXPECT_EQ(service.function(service.state, 10, 77, 0, nullptr), RDIError_UnimplementedType);
}

}  // namespace
}  // namespace plugin_model_test
