// Creation of a simulator instance from the configuration tree: the agent
// context, the working copy of the configuration with its files, the processor
// table with its variants, the buses, clocks, memory, registers and models.
#include "instance.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include "agent.h"
#include "bytecode_state.h"
#include "cached_access.h"
#include "config_numbers.h"
#include "configuration.h"
#include "console.h"
#include "coprocessors.h"
#include "cp0_accumulator.h"
#include "cp13_interrupts.h"
#include "cp14_monitor.h"
#include "fetch.h"
#include "hook_lists.h"
#include "instance_errors.h"
#include "memory_system.h"
#include "processor.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"
#include "target_variables.h"
#include "text_compare.h"
#include "toolconf_internal.h"
#include "trace_model.h"

namespace {

const char *const kBuildNumber = "Build number 848";

const uint32_t kDefaultAccuracy = 100;
const uint32_t kDefaultBusWidth = 32;
const uint32_t kDefaultEarlyStmWriteback = 1;

SkivState *fail(SkivState *state) {
  Skiv_FreeInstance(state);
  return nullptr;
}

void dump_table(FILE *stream, ToolConf *table) {
  if (table) toolconf_write_stream(table, stream);
}

// ---- what the flat memory asks of the core ----
void memory_stop(void *context, int reason) {
  SkivState *state = static_cast<SkivState *>(context);
  state->StopOp(state, reason);
}

void memory_fatal(void *context, const char *text) { Skiv_Fatal(static_cast<SkivState *>(context), "%s", text); }

void memory_info_extension(void *context, FlatMemoryInfoHandler *handler, void *handle) {
  Skiv_AddInfoExtension(static_cast<SkivState *>(context), handler, handle);
}

// The banner form of the processor name: a leading "qor" in capitals, and a
// leading "sa" or "xs".
void write_processor_banner(SkivState *state, const char *processor) {
  char banner[Skiv_WrapBufferSize];
  snprintf(banner, sizeof banner, "%s", processor);
  size_t capitals = 0;
  if (text_nicmp(banner, "qor", 3) == 0)
    capitals = 3;
  else if (text_nicmp(banner, "sa", 2) == 0 || text_nicmp(banner, "xs", 2) == 0)
    capitals = 2;
  for (size_t i = 0; i < capitals; ++i) banner[i] = char(toupper(static_cast<unsigned char>(banner[i])));
  Skiv_ConsoleWrapPrintf(state->Host, state->WorkingConfig, "%s", banner);
}

// Finds the processor's table in the working copy and expands its variants.
bool select_processor(SkivState *state, ToolConf *given) {
  if (state->IsSubAgent) {
    state->ProcessorConfig = state->WorkingConfig;
    const RDIModuleEntry *top = state->AgentContext->OpenRecord.top_core;
    state->TopModule = top ? top : &state->OwnModule;
    return true;
  }
  if (Vantul_LoadConfFiles(state->WorkingConfig, state->Host) != RDIError_NoError) {
    fputs("SKIV: No configuration file (*.dsc) found along TOOLCONF_PATH or QORCONF\n", stderr);
    return false;
  }
  ToolConf *processors = ToolConf_Child(state->WorkingConfig, "PROCESSORS");
  Skiv_DefaultProcessor(given, processors, state->WorkingConfig);
  state->TopModule = &state->OwnModule;
  if (!processors) {
    fputs("SKIV: No Processors in toolconf\n", stderr);
    return false;
  }
  const char *name = ToolConf_Lookup(state->WorkingConfig, "PROCESSOR");
  ToolConf *processor = name ? ToolConf_FlatChild(processors, name) : nullptr;
  if (!processor) {
    fprintf(stderr, "SKIV: Processors{%s} has no child <<<\n", name ? name : "<NULL>");
    dump_table(stderr, processors);
    fputs(">>>\n", stderr);
    fflush(stderr);
    return false;
  }
  state->ProcessorConfig = processor;
  return Vantul_ExpandInstance(processor, name) == 0;
}

// This core's module record: kind "Qor", the long name, the processor vector.
bool fill_own_module(SkivState *state) {
  const char *name = ToolConf_Lookup(state->WorkingConfig, "_VALUE_");
  if (!name) name = ToolConf_Lookup(state->WorkingConfig, "PROCESSOR");
  if (!name) name = ToolConf_Lookup(state->WorkingConfig, "CORE");
  if (!name) {
    fprintf(stderr, "SKIV: No match for PROCESSOR=%s\n", "");
    return false;
  }
  state->ProcessorName = text_dup(name);
  if (!state->ProcessorName) return false;
  memset(&state->OwnModule, 0, sizeof state->OwnModule);
  snprintf(state->OwnModule.type, sizeof state->OwnModule.type, "%s", "Qor");
  RDIModuleEntry_SetLongName(&state->OwnModule, state->ProcessorName);
  state->OwnModule.rdi = &Skiv_ProcessorVector;
  state->OwnModule.handle = state;
  return true;
}

// The variant from VANTOR (or CORE), matched without regard to case.
bool select_variant(SkivState *state) {
  const char *type = ToolConf_Lookup(state->ProcessorConfig, "VANTOR");
  if (!type) type = ToolConf_Lookup(state->ProcessorConfig, "CORE");
  if (!type) {
    fputs("SKIV: No VANTOR or CORE in <<<\n", stdout);
    dump_table(stdout, state->ProcessorConfig);
    fputs(">>>\n", stdout);
    fflush(stdout);
    return false;
  }
  char upper[Vantul_PathTextSize];
  snprintf(upper, sizeof upper, "%s", type);
  for (char *p = upper; *p; ++p) *p = char(toupper(static_cast<unsigned char>(*p)));
  int variant = Skiv_NameIndex(Skiv_VariantNames, upper);
  if (variant < 0) {
    fprintf(stderr, "SKIV: No match for processor-type %s\n", type);
    fflush(stderr);
    return false;
  }
  state->Variant = uint32_t(variant);
  return SkivVector_Append(&state->ModuleList, &state->OwnModule) == RDIError_NoError &&
         SkivVector_Append(&state->AgentChildList, &state->OwnModule) == RDIError_NoError;
}

void set_up_clocks(SkivState *state) {
  ToolConf *processor = state->ProcessorConfig;
  const uint32_t clock = Skiv_CoreClock(processor);
  state->CoreClockHz = clock;
  if (Skiv_IsEmulatedClock(processor)) {
    const char *unit = "";
    double scaled = Skiv_FormatFrequency(clock, &unit, 0);
    Skiv_ConsoleWrapPrintf(state->Host, state->WorkingConfig, ", %.2f%sHz core clock", scaled, unit);
    ToolConf_AddTagged(processor, "CLOCK", "EMULATED");
  } else {
    ToolConf_AddTagged(processor, "CLOCK", "REAL");
  }
  state->CorePeriod = uint32_t(1e10 / clock + 0.99);
  ToolConf_UpdateTyped(processor, "FCLK", ToolConf_TypeUnsigned, clock);
  ToolConf_UpdateTyped(processor, "MCLK", ToolConf_TypeUnsigned, clock / state->Mccfg);
}

// The numbers of the processor's configuration, read once before the banner;
// a value that cannot be taken is reported and its key's default used.
struct ProcessorNumbers {
  SkivBusSettings buses;
  uint32_t early_stm_writeback;
  uint32_t cp15_id;
  uint32_t accuracy;
};

void read_processor_numbers(SkivState *state, ProcessorNumbers *numbers) {
  ToolConf *processor = state->ProcessorConfig;
  const HostIF *host = state->Host;
  numbers->buses.mccfg = Skiv_ConfigNumber(host, processor, &SkivKey_Mccfg, 0);
  Skiv_ReportClockValues(host, processor);
  numbers->early_stm_writeback =
      Skiv_ConfigNumber(host, processor, &SkivKey_EarlyStmWriteback, kDefaultEarlyStmWriteback);
  numbers->cp15_id = Skiv_ConfigNumber(host, processor, &SkivKey_Cp15Id, Skiv_Variants[state->Variant].cp15_id);
  numbers->accuracy = Skiv_ConfigNumber(host, processor, &SkivKey_Accuracy, kDefaultAccuracy);
  numbers->buses.load_store_width = Skiv_ConfigNumber(host, processor, &SkivKey_LsuWidth, kDefaultBusWidth);
  numbers->buses.prefetch_width = Skiv_ConfigNumber(host, processor, &SkivKey_PfuWidth, kDefaultBusWidth);
  numbers->buses.external_width = Skiv_ConfigNumber(host, processor, &SkivKey_BusWidth, kDefaultBusWidth);
}

// The flat memory model and the cached memory interface over it; the caches
// themselves are set up after the register reset.
bool set_up_memory(SkivState *state, ToolConf *given) {
  const FlatMemoryCore core = {state, memory_stop, memory_fatal, memory_info_extension};
  const uint32_t memory_clock = Skiv_MemoryClock(state->ProcessorConfig);
  if (Skiv_InitFlatMemory(&state->Memory, &state->Buses.ExternalBus, memory_clock, &core) != RDIError_NoError) {
    Skiv_OutOfMemory(state, "the memory model");
    return false;
  }
  if (Skiv_InitCachedMemory(state) != RDIError_NoError) return false;
  if (given) ToolConf_AddTyped(given, "MCLK", ToolConf_TypeUnsigned, memory_clock);
  return true;
}

// The coprocessors built into the XSTRAL core, in the order 0, 14, 13; the
// first two continue the banner.
void install_xstral_coprocessors(SkivState *state) {
  XStralCP0_Init(state);
  XStralCP14_Init(state);
  XStralCP13_Init(state);
}

}  // namespace

SkivState *Skiv_CreateInstance(unsigned open_type, ToolConf *config, const HostIF *hostif, void *open_record) {
  SkivState *state = new (std::nothrow) SkivState();
  if (!state) return nullptr;
  Skiv_NoteInstanceCreated();
  state->Tag = SkivState_Tag;
  // The core operations first, so that every error report below can use them.
  state->UpdateCheckLevelOp = Skiv_UpdateCheckLevel;
  state->StopOp = Skiv_StopRun;
  state->ApplyCPSROp = Skiv_ApplyCPSR;
  state->OpenType = open_type;
  state->Host = hostif;
  state->GivenConfig = config;
  state->NextEventDue = ~0ull;
  state->MemoryFollowsSignal = 1;
  SkivVector_Init(&state->ModuleList, sizeof(RDIModuleEntry));
  SkivVector_Init(&state->AgentChildList, sizeof(RDIModuleEntry));
  SkivVector_Init(&state->ChildModuleList, sizeof(RDIModuleEntry));
  if (Skiv_InitTargetVariables(state) != RDIError_NoError) return fail(state);

  if (Skiv_NewAgentContext(&state->AgentContext, hostif, config, open_record, "skiv", nullptr) != RDIError_NoError)
    return fail(state);
  state->IsSubAgent = config && ToolConf_DLookupBool(config, "TARGET_CONTROLLER_IS_AGENT", 0);
  state->Loader = state->AgentContext->Loader;
  Skiv_InstallAgentYieldRelay(state->AgentContext);

  uint32_t log_flags = config ? Skiv_ConfigNumber(hostif, config, &SkivKey_RdiLog, 0) : 0;
  if (log_flags) Corvel_Info(state, RDIInfo_SetLog, &log_flags, nullptr);

  if (!config || !ToolConf_Lookup(config, "TARGET_DIR")) {
    fputs("Toolconf supplied to Skiv_Openagent fails to support TARGET_DIR. <<<\n", stdout);
    dump_table(stdout, config);
    fputs(">>>\n", stdout);
    fflush(stdout);
    Skiv_Error(state, "Inadequate toolconf.\n");
    return fail(state);
  }
  state->WorkingConfig = state->IsSubAgent ? config : ToolConf_Clone(config);
  if (!state->WorkingConfig) {
    Skiv_OutOfMemory(state, "the configuration");
    return fail(state);
  }
  if (!select_processor(state, config)) return fail(state);
  if (!fill_own_module(state) || !select_variant(state)) return fail(state);
  // What the configuration's numbers do not allow is said on lines of their
  // own, before the banner begins its line.
  ProcessorNumbers numbers;
  read_processor_numbers(state, &numbers);

  const char *given_processor = ToolConf_Lookup(config, "PROCESSOR");
  if (given_processor) write_processor_banner(state, given_processor);
  state->SdmCapable = ToolConf_DLookupBool(config, "TARGET_CONTROLLER_CAPABILITY_SDM", 0);
  state->CPSRWriteMask = Skiv_Variants[state->Variant].cpsr_write_mask;
  state->CPSRFixedBits = SkivCPSR_FixedBits;
  // QORJAVAV1EXTENSIONS: the Brisa stage, which also widens the write mask by J.
  Skiv_CreateBrisaStage(state);

  if (Skiv_InitBuses(&state->Buses, &numbers.buses) != RDIError_NoError) {
    Skiv_OutOfMemory(state, "the buses");
    return fail(state);
  }
  state->Mccfg = state->Buses.ExternalBus.clock_ratio;
  set_up_clocks(state);
  state->EventQueue = nullptr;
  state->NextEventDue = ~0ull;
  Skiv_InitCoprocessors(state);
  Skiv_InitExecutePath(state);
  if (!set_up_memory(state, config)) return fail(state);
  if (Skiv_RegisterPassThroughHook(state) != RDIError_NoError) {
    Skiv_OutOfMemory(state, "the hook lists");
    return fail(state);
  }
  if (!state->IsSubAgent) {
    // The banner is a line of its own: a line the wrapped texts before it
    // began (the processor name, the clock) is ended first, so that the
    // wrapped texts after it start from column 0.
    Skiv_ConsoleWrapPrintf(hostif, state->WorkingConfig, "\n");
    Skiv_ConsolePrint(hostif, "Qor Instruction Set Simulator for Kestova v1.2 [%s] \n", kBuildNumber);
  }

  Skiv_ClearError(state);
  ToolConf *processor = state->ProcessorConfig;
  state->EarlyStmWriteback = int32_t(numbers.early_stm_writeback);
  state->IDRegister = numbers.cp15_id;
  Skiv_SetVariantLoops(state);
  Skiv_SelectRunLoop(state, numbers.accuracy);
  Skiv_ResetRegisters(state);
  // The caches (with CP15, the write buffer and the MMU) announce themselves
  // on the console after the banner.
  if (Skiv_InitCaches(state) != RDIError_NoError) return fail(state);
  if (toolconf_enumerate(processor, Skiv_LoadModelInstance, state) != 0) return fail(state);
  if (state->Variant == SkivVariant_XStral) install_xstral_coprocessors(state);
  // Variant 4 is driven by its trace model; a library that cannot be used
  // fails the creation.
  if (state->Variant == SkivVariant_CorvelC && !TraceModel_Load(state)) return fail(state);
  if (Skiv_GetError(state)) return fail(state);
  return state;
}
