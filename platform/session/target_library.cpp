// Loading an RDI target library and talking to its SORDI entry table.
#include "target_library.h"

namespace debug_session {

// Keeps a loaded library and the entry table taken from it in step: opening sets both, or on a
// failed check releases the library again through close. Configuration and the agent vector are
// read from that table, so open has to succeed before either is asked for. The table's procedures
// live in the library, so a pointer to them must not be used after close, a second open or
// destruction.
TargetLibrary::~TargetLibrary() { close(); }

void TargetLibrary::close() {
  host::free_library(library_);
  library_ = nullptr;
  sordi_ = nullptr;
}

bool TargetLibrary::open(const std::string &name, std::string &error) {
  close();
  name_ = name;
  library_ = host::load_library(name.c_str());
  if (!library_) {
    error = "cannot load the target library '" + name + "': " + host::last_error_text();
    return false;
  }
  QuerySORDIProc *query = reinterpret_cast<QuerySORDIProc *>(host::library_symbol(library_, "QuerySORDI"));
  const SORDIVector *table = query ? query() : nullptr;
  if (!table) {
    error = "'" + name + "' is not an RDI target library: it has no QuerySORDI entry table";
    close();
    return false;
  }
  // The size is compared first, so IsValid is read only from a table at least SORDIVector_Size
  // long.
  if (table->size < SORDIVector_Size || !table->IsValid || !table->IsValid()) {
    error = "'" + name + "' does not report itself as a valid target";
    close();
    return false;
  }
  if (!table->GetRDIVector) {
    error = "'" + name + "' offers no RDI agent vector";
    close();
    return false;
  }
  if (table->SetVersion) table->SetVersion(SORDI_Version);
  sordi_ = table;
  return true;
}

bool TargetLibrary::configure(ToolConf *config, std::string &error) {
  if (!sordi_) return false;
  if (!sordi_->InitToolconf) return true;
  const char *text = nullptr;
  // Only an answer of 1 accepts the configuration; text stays null when the target supplies no
  // reason.
  if (sordi_->InitToolconf(&text, config) == 1) return true;
  error = "'" + name_ + "' refused the configuration: " + (text ? text : "no reason given");
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return false;
}

const RDI_ProcVec *TargetLibrary::agent_vector(std::string &error) const {
  const RDI_ProcVec *vector = sordi_ && sordi_->GetRDIVector ? sordi_->GetRDIVector() : nullptr;
  if (!vector) error = "'" + name_ + "' gave no RDI agent vector";
  return vector;
}

std::string TargetLibrary::directory() const { return host::library_directory(library_); }

}  // namespace debug_session
