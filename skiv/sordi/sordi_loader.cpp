// The loader of other SORDI targets (the plug-in model libraries): loads a
// library once per name, checks and configures it through its entry table and
// keeps it until it is unloaded or the loader is freed.
#include "sordi_target.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text_compare.h"

namespace {

char load_error_text[Sordi_ErrorTextSize];

// The failure text of a load: the name, a colon and a blank, then the reason,
// cut to fit the buffer.
const char *failure_text(const char *name, const char *reason) {
  char reason_copy[Sordi_ErrorTextSize];  // the reason may be an earlier text of this same buffer
  snprintf(reason_copy, sizeof reason_copy, "%s", reason ? reason : "Unknown error");
  snprintf(load_error_text, sizeof load_error_text, "%s: %s", name ? name : "", reason_copy);
  return load_error_text;
}

bool append_target(SordiLoader *loader, const SordiLoadedTarget &target) {
  void *grown = realloc(loader->targets, (loader->count + 1) * sizeof(SordiLoadedTarget));
  if (!grown) return false;
  loader->targets = static_cast<SordiLoadedTarget *>(grown);
  loader->targets[loader->count++] = target;
  return true;
}

}  // namespace

SordiLoader *Sordi_NewLoader(void) { return static_cast<SordiLoader *>(calloc(1, sizeof(SordiLoader))); }

const RDI_ProcVec *Sordi_LoadTarget(SordiLoader *loader, const char *name, ToolConf *config,
                                    const char **error_text) {
  const char *local_text = nullptr;
  if (!error_text) error_text = &local_text;
  *error_text = nullptr;
  if (!loader) {
    *error_text = "No such state";
    return nullptr;
  }
  for (uint32_t i = 0; name && i < loader->count; ++i)
    if (strcmp(loader->targets[i].name, name) == 0) return loader->targets[i].vector;

  void *library = DynLib_Load(nullptr, name, nullptr);
  if (!library) {
    *error_text = failure_text(name, DynLib_LastError());
    return nullptr;
  }
  const RDI_ProcVec *vector = nullptr;
  const SORDIVector *table = nullptr;
  QuerySORDIProc *query = reinterpret_cast<QuerySORDIProc *>(DynLib_GetProc(library, "QuerySORDI"));
  if (query) table = query();
  if (!table) {
    *error_text = "Target does not expose a SORDI vector";
  } else if (!table->IsValid || !table->IsValid()) {
    *error_text = "Target is not a valid SORDI target";
  } else {
    if (table->SetVersion) table->SetVersion(SORDI_Version);
    if (!table->InitToolconf || table->InitToolconf(error_text, config) == 1) {
      if (table->GetRDIVector)
        vector = table->GetRDIVector();
      else
        *error_text = "Target does not expose an RDI vector";
      if (loader->yield_callback && table->RegisterYieldCallback)
        table->RegisterYieldCallback(loader->yield_callback, loader->yield_handle);
    }
  }
  if (vector) {
    char *name_copy = text_dup(name);
    if (name_copy && append_target(loader, SordiLoadedTarget{library, name_copy, vector, table})) {
      if (*error_text) *error_text = failure_text(name, *error_text);
      return vector;
    }
    free(name_copy);
    *error_text = "No memory to record the target";
  }
  // The failure text is formed before the library goes, since the reason may
  // be a text inside it.
  *error_text = failure_text(name, *error_text);
  DynLib_Free(library);
  return nullptr;
}

const SORDIVector *Sordi_FindCapabilities(SordiLoader *loader, const RDI_ProcVec *vector) {
  if (!loader) return nullptr;
  for (uint32_t i = 0; i < loader->count; ++i)
    if (loader->targets[i].vector == vector) return loader->targets[i].table;
  return nullptr;
}

void Sordi_UnloadTarget(SordiLoader *loader, const RDI_ProcVec *vector) {
  if (!loader) return;
  uint32_t i = 0;
  while (i < loader->count) {
    if (loader->targets[i].vector != vector) {
      ++i;
      continue;
    }
    DynLib_Free(loader->targets[i].library);
    free(loader->targets[i].name);
    memmove(&loader->targets[i], &loader->targets[i + 1], (loader->count - i - 1) * sizeof(SordiLoadedTarget));
    loader->count--;
    if (loader->count == 0) {
      free(loader->targets);
      loader->targets = nullptr;
    } else {
      void *shrunk = realloc(loader->targets, loader->count * sizeof(SordiLoadedTarget));
      if (shrunk) loader->targets = static_cast<SordiLoadedTarget *>(shrunk);
    }
  }
}

void Sordi_FreeLoader(SordiLoader *loader) {
  if (!loader) return;
  while (loader->count > 0) Sordi_UnloadTarget(loader, loader->targets[loader->count - 1].vector);
  free(loader);
}

void Sordi_RelayYieldCallback(SordiLoader *loader, SORDI_YieldCallback *callback, void *handle) {
  if (!loader) return;
  loader->yield_callback = callback;
  loader->yield_handle = handle;
  for (uint32_t i = 0; i < loader->count; ++i)
    if (loader->targets[i].table->RegisterYieldCallback)
      loader->targets[i].table->RegisterYieldCallback(callback, handle);
}
