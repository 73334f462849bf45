// Opening one plug-in model: its library found along QORDLL, loaded through
// the core's SORDI loader, opened as a sub-agent with a ModelOpenRecord that
// points back at this core, and its modules listed with the core's.
#include "plugin.h"

#include <stdio.h>
#include <string.h>

#include "config_numbers.h"
#include "console.h"
#include "file_search.h"
#include "fname.h"
#include "instance_errors.h"
#include "rdi_info.h"
#include "sordi_target.h"
#include "toolconf_internal.h"

namespace {

enum { PluginNameSize = 261 };  // a host file name of at most 260 characters

// The library's name, rebuilt in host form, and its name part alone.
struct PluginName {
  char host_form[PluginNameSize];
  char name_part[PluginNameSize];
};

bool split_name(const char *file_name, PluginName *name) {
  fname_parts parts;
  memset(&parts, 0, sizeof parts);
  if (fname_parse(file_name, nullptr, &parts) != 0) return false;
  if (fname_unparse(&parts, 0, name->host_form, sizeof name->host_form) < 0) return false;  // the host's style
  snprintf(name->name_part, sizeof name->name_part, "%.*s", int(parts.name_length), parts.name ? parts.name : "");
  return true;
}

void not_loaded(SkivState *state, const char *name) {
  Skiv_HostPrintf(state->Host, "(a)Plugin %s not loaded\n", name);
}

// The file to load: the name with the extension "dll", else "sdi", found along
// QORDLL; when neither is found, the name part with ".dll", left to the
// loader's own search.
void library_path(const PluginName &name, char *path, size_t size) {
  const char *found = find_file_on_path(nullptr, "QORDLL", name.host_form, "dll");
  if (!found) found = find_file_on_path(nullptr, "QORDLL", name.host_form, "sdi");
  if (found)
    snprintf(path, size, "%s", found);
  else
    snprintf(path, size, "%s.dll", name.name_part);
}

void offer_capabilities(SkivState *state, const RDI_ProcVec *vector, ToolConf *config) {
  const SORDIVector *table = Sordi_FindCapabilities(state->Loader, vector);
  if (!table || !table->Capabilities) return;
  uint32_t capabilities = Skiv_ConfigNumber(state->Host, config, &SkivKey_ControllerCapabilities, 0);
  table->Capabilities(config, SORDICapability_ControllerCapabilities, &capabilities, nullptr);
}

bool opened(int result) {
  return result == RDIError_NoError || result == RDIError_LittleEndian || result == RDIError_BigEndian;
}

}  // namespace

int Skiv_OpenPlugin(SkivState *state, SkivModelNode *node, const char *file_name, void *, ToolConf *config) {
  PluginName name;
  if (!file_name || !split_name(file_name, &name)) {
    not_loaded(state, file_name ? file_name : "");
    return RDIError_UnableToInitialise;
  }
  node->config = config;
  ToolConf *model_config = config ? config : state->ProcessorConfig;
  if (!ToolConf_Lookup(model_config, "TARGET_DIR")) {
    printf("Toolconf supplied to OpenPlugin(filename=%.8s) fails to support TARGET_DIR. <<<\n", file_name);
    if (model_config) toolconf_write_stream(model_config, stdout);
    fputs(">>>\n", stdout);
    fflush(stdout);
    not_loaded(state, name.host_form);
    return RDIError_UnableToInitialise;
  }

  char path[FileSearch_PathSize];
  library_path(name, path, sizeof path);
  const char *error_text = nullptr;
  const RDI_ProcVec *vector = Sordi_LoadTarget(state->Loader, path, model_config, &error_text);
  if (error_text) {
    Skiv_Error(state, "%s", error_text);
    return RDIError_UnableToInitialise;
  }
  if (!vector) {
    Skiv_Error(state, "procvec is null in plugin %s\n", path);
    return RDIError_UnableToInitialise;
  }
  offer_capabilities(state, vector, model_config);

  ModelOpenRecord record = {ModelOpenRecord_Size, state->TopModule, &state->OwnModule, state->Loader};
  int result = vector->open_agent
                   ? vector->open_agent(&node->handle, state->OpenType, model_config, state->Host, &record)
                   : RDIError_UnableToInitialise;
  if (!opened(result)) {
    Skiv_Error(state, "Failed to open sub-agent %s.\n", name.name_part);
    return result;
  }
  node->vector = vector;

  RDIModuleEntry model;
  memset(&model, 0, sizeof model);
  model.rdi = vector;
  model.handle = node->handle;
  result = SkivVector_Append(&state->AgentContext->ModuleLists[SkivAgent_ModelList], &model);
  if (result != RDIError_NoError) {
    // A model the core cannot list would never be closed: it is closed now.
    if (vector->close_agent) vector->close_agent(node->handle);
    Skiv_Error(state, "Vantor can't allocate memory\n");
    return result;
  }
  result = Skiv_RegisterModule(&state->ChildModuleList, vector, node->handle, RDIInfo_ChildModules);
  if (result != RDIError_NoError) return result;
  return Skiv_RegisterModule(&state->ModuleList, vector, node->handle, RDIInfo_Modules);
}
