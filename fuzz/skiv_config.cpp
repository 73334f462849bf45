// The simulator's instance configuration files (*.ami, *.dsc): the input is a
// processor description file found along TOOLCONF_PATH when the simulator's
// agent opens for the processor MYCORE; its core is then opened, and the
// agent closed.  Values the simulator refuses are reported on its host
// interface and replaced by their defaults.
#include "capturing_hostif.h"
#include "fuzz_support.h"
#include "rdi.h"
#include "rdi_info.h"
#include "sordi.h"
#include "toolconf.h"

extern "C" const SORDIVector *QuerySORDI(void);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65536) return 0;
  static qorfuzz::ScratchFile file(".dsc");
  if (!file.write(data, size)) return 0;
  const SORDIVector *sordi = QuerySORDI();
  const RDI_ProcVec *agent_vector = sordi && sordi->GetRDIVector ? sordi->GetRDIVector() : nullptr;
  if (!agent_vector) return 0;

  ToolConf *config = ToolConf_New(-1);
  if (!config) return 0;
  const std::string directory = file.directory();
  ToolConf_UpdateTagged(config, "TOOLCONF_PATH", directory.c_str());
  ToolConf_UpdateTagged(config, "TARGET_DIR", directory.c_str());
  ToolConf_UpdateTagged(config, "PROCESSOR", "MYCORE");

  testkit::CapturingHostIF host;
  RDI_AgentHandle agent = nullptr;
  if (agent_vector->open_agent(&agent, 0, config, host.hostif(), nullptr) == RDIError_NoError && agent) {
    RDIModuleEntry processor = {};
    uint32_t count = 1;
    if (agent_vector->info(agent, RDIInfo_Modules, &count, &processor) == RDIError_NoError && count == 1 &&
        processor.rdi && processor.rdi->open)
      processor.rdi->open(processor.handle, 0, config, host.hostif(), nullptr);
    agent_vector->close_agent(agent);
  }
  ToolConf_Reset(config);
  return 0;
}
