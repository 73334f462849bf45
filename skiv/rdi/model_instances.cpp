// The META_ instances of the processor configuration, met at creation: an
// instance without a model library is checked, and one that names a model
// library is refused, since this simulator build has no plug-in model loader.
#include "rdi/processor.h"

#include "core/configuration.h"
#include "core/instance_errors.h"

int Skiv_LoadModelInstance(ToolConf *, const char *tag, const char *value, ToolConf *child, void *state) {
  SkivState *instance = static_cast<SkivState *>(state);
  if (!child || !Skiv_IsMetaInstance(tag)) return 0;
  const char *library = ToolConf_FlatLookup(child, "MODEL_DLL_FILENAME");
  if (library) {
    Skiv_Error(instance, "SKIV: plug-in model %s (%s) cannot be loaded: this simulator build has no plug-in model "
                         "loader.\n", tag, library);
    return RDIError_UnableToInitialise;
  }
  if (value && *value) {
    Skiv_Error(instance, "Missing MODEL_DLL_FILENAME for instance:%s type:%s.", tag, value);
    return RDIError_UnableToInitialise;
  }
  return 0;
}
