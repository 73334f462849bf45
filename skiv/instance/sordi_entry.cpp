// The SORDI entry table of the simulator: the one export QuerySORDI and the
// table entries through which a controller checks, configures and opens it.
#include "agent_vector.h"
#include "sordi_target.h"

namespace {

int Sordi_IsValid(void) { return 1; }

int Sordi_Version(void) { return SORDI_Version; }

const char *Sordi_Description(void) {
  return "Use the Qor Debugger with the Corvel-A Instruction Set Simulator. This allows you to execute Corvel-A "
         "programs without physical hardware, by simulating the Corvel-A instructions in software.";
}

const RDI_ProcVec *Sordi_GetRDIVector(void) { return &Skiv_AgentVector; }

// The code sets the direction of in_out: capability bits are read from it, levels are written to
// it. A known code with a null pointer it needs gets the same unimplemented answer as an unknown
// one.
int Sordi_Capabilities(ToolConf *config, int code, uint32_t *in_out, uint32_t *out) {
  if (code == SORDICapability_ControllerCapabilities && config && in_out) {
    ToolConf_AddTyped(config, "TARGET_CONTROLLER_CAPABILITIES", ToolConf_TypeUnsigned, *in_out);
    // A clear bit adds no tag rather than a "False" one: 3 adds both tags, 2 only the SDM one, 0
    // neither.
    if (*in_out & 1u) ToolConf_AddTagged(config, "TARGET_CONTROLLER_CAPABILITY_PRIZM", "True");
    if (*in_out & 2u) ToolConf_AddTagged(config, "TARGET_CONTROLLER_CAPABILITY_SDM", "True");
    return RDIError_NoError;
  }
  if (code == SORDICapability_Levels && in_out && out) {
    *in_out = 5;
    *out = 4;
    return RDIError_NoError;
  }
  return RDIError_UnimplementedMessage;
}

// Entries are matched by position, so an entry not offered must stay as nullptr to keep later ones
// in place.
const SORDIVector kEntryTable = {
    SORDIVector_Size, nullptr,           Sordi_IsValid,
    nullptr,  // SetVersion: not offered
    Sordi_Version,    Sordi_Description, Sordi_GetRDIVector, Sordi_InitToolconf, Sordi_RegisterYieldCallback,
    nullptr,          nullptr,           Sordi_Capabilities,
};

}  // namespace

// C linkage keeps the exported name unmangled; the table is static, so callers never free it.
extern "C" const SORDIVector *QuerySORDI(void) { return &kEntryTable; }
