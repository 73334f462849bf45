// The names of the toolbox exports and their lookup in the loaded library.
#include "toolbox_entries.h"

namespace debug_session {
namespace {

const char *const kExportNames[kExportCount] = {
#define DEBUG_SESSION_EXPORT_NAME(name) #name,
    DEBUG_SESSION_TOOLBOX_EXPORTS(DEBUG_SESSION_EXPORT_NAME)
#undef DEBUG_SESSION_EXPORT_NAME
};

}  // namespace

const char *export_name(Export which) { return size_t(which) < kExportCount ? kExportNames[size_t(which)] : ""; }

void ToolboxEntries::resolve(const std::function<AnyProc(const char *name)> &lookup) {
  for (size_t i = 0; i < kExportCount; ++i) addresses_[i] = lookup(kExportNames[i]);
}

void ToolboxEntries::clear() {
  for (AnyProc &address : addresses_) address = nullptr;
}

}  // namespace debug_session
