// The META_ instances of the processor configuration, met at creation: each
// that names a model library is loaded and opened as a plug-in model; one that
// names a type but no library is an error.
#include "processor.h"

#include <stdlib.h>

#include "configuration.h"
#include "instance_errors.h"
#include "plugin.h"

int Skiv_LoadModelInstance(ToolConf *, const char *tag, const char *value, ToolConf *child, void *context) {
  SkivState *state = static_cast<SkivState *>(context);
  if (!child || !Skiv_IsMetaInstance(tag)) return 0;
  const char *library = ToolConf_FlatLookup(child, "MODEL_DLL_FILENAME");
  if (!library) {
    if (value && *value) {
      Skiv_Error(state, "Missing MODEL_DLL_FILENAME for instance:%s type:%s.", tag, value);
      return RDIError_UnableToInitialise;
    }
    return 0;
  }
  // What the model learns of its instance; values already there stay.
  ToolConf_AddTagged(child, "_VALUE_", value ? value : "");
  ToolConf_AddTagged(child, "_TAG_", tag);
  ToolConf_AddTagged(child, "TARGET_CONTROLLER_IS_AGENT", "True");
  SkivModelNode *node = static_cast<SkivModelNode *>(calloc(1, sizeof(SkivModelNode)));
  if (!node) {
    Skiv_Error(state, "Vantor can't allocate memory\n");
    return RDIError_OutOfStore;
  }
  int result = Skiv_OpenPlugin(state, node, library, nullptr, child);
  if (result == RDIError_NoError && Skiv_GetError(state)) result = RDIError_UnableToInitialise;
  if (result != RDIError_NoError) {
    free(node);
    return result;
  }
  node->next = state->AgentContext->Models;
  state->AgentContext->Models = node;
  return 0;
}
