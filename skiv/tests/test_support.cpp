// Support for the simulator tests (see test_support.h); the host calls of the
// tests live here.
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace skivtest {

#ifdef _WIN32

// A failed load throws nothing: the handle stays null, loaded() answers false and symbol() answers
// null.
Library::Library(const char *name) : handle_(reinterpret_cast<void *>(LoadLibraryA(name))) {}

Library::~Library() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void *Library::symbol(const char *name) const {
  if (!handle_) return nullptr;
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

// Null when either the library or its QuerySORDI entry is missing. The table belongs to the
// library, so it must not be used after this object has gone.
const SORDIVector *Library::sordi() const {
  QuerySORDIProc *query = reinterpret_cast<QuerySORDIProc *>(symbol("QuerySORDI"));
  return query ? query() : nullptr;
}

void *loaded_symbol(const char *module, const char *name) {
  // This lookup does not raise the module's reference count, so there is nothing to release,
  // unlike in the POSIX version.
  HMODULE handle = GetModuleHandleA(module);
  return handle ? reinterpret_cast<void *>(GetProcAddress(handle, name)) : nullptr;
}

bool module_loaded(const char *module) { return GetModuleHandleA(module) != nullptr; }

std::string current_directory() {
  char buffer[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  // On success the length leaves out the terminator; for a buffer that is too small it is the size
  // needed. Hence only a length below the buffer size is a real path.
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

std::string program_directory() {
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // A truncated path is reported as a length equal to the buffer size, so that counts as failure
  // too.
  if (length == 0 || length >= sizeof buffer) return std::string();
  std::string path(buffer, length);
  // Adding 1 keeps the separator, so a file name can be appended directly: C:\b\t.exe gives C:\b\.
  // With no separator, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of("\\/") + 1);
}

TempDirectory::TempDirectory() {
  char base[MAX_PATH];
  DWORD length = GetTempPathA(sizeof base, base);
  std::string root = (length > 0 && length < sizeof base) ? std::string(base, length) : std::string(".\\");
  // Shared by all objects in the process, so directories alive at the same time get different
  // names.
  static int counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate =
        root + "skivtest_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    // Creation fails if the name exists, so success means the directory is new and may be deleted
    // later with all its contents. If every attempt fails, path_ stays empty.
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

namespace {

void remove_tree(const std::string &directory) {
  WIN32_FIND_DATAA found;
  HANDLE handle = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (handle != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // Following ".." would take the deletion up into the parent directory. In a do-while loop,
      // continue still evaluates the condition, so the search moves on.
      if (name == "." || name == "..") continue;
      std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        remove_tree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(handle, &found));
    // An open search handle can keep the directory from being removed, so it is closed first.
    FindClose(handle);
  }
  RemoveDirectoryA(directory.c_str());
}

}  // namespace

TempDirectory::~TempDirectory() {
  // With an empty path the search pattern would become "\*", the root of the current drive.
  if (!path_.empty()) remove_tree(path_);
}

void TempDirectory::write(const std::string &name, const std::string &text) const {
  // Binary mode writes the text byte for byte, without turning "\n" into "\r\n".
  FILE *file = fopen((path_ + "\\" + name).c_str(), "wb");
  if (!file) return;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

std::string TempDirectory::subdirectory(const std::string &name) const {
  std::string path = path_ + "\\" + name;
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

ScopedVariable::ScopedVariable(const char *name, const char *value) : name_(name), had_value_(false) {
  char buffer[4096];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  if (length > 0 && length < sizeof buffer) {
    had_value_ = true;
    old_value_ = buffer;
  }
  // On Windows an assignment with nothing after the equals sign removes the variable, so null and
  // "" both unset it. The destructor relies on the same rule for a variable that did not exist
  // before.
  _putenv((name_ + "=" + (value ? value : "")).c_str());
}

ScopedVariable::~ScopedVariable() { _putenv((name_ + "=" + (had_value_ ? old_value_ : std::string())).c_str()); }

#else  // POSIX hosts

namespace {

// A library named without a directory is the one beside the test program, as
// Windows finds it.
std::string beside_program(const char *name) {
  std::string path = name ? name : "";
  // A name with a slash is used as given. A bare one such as "skiv.dll" gets the program's
  // directory in front, because dlopen would otherwise look for it on the system's library search
  // path.
  if (path.find('/') != std::string::npos) return path;
  return program_directory() + path;
}

// The library when it is loaded, with a reference of the caller's to let go.
void *already_loaded(const char *module) { return dlopen(beside_program(module).c_str(), RTLD_NOW | RTLD_NOLOAD); }

void remove_tree(const std::string &directory) {
  if (DIR *listing = opendir(directory.c_str())) {
    while (const dirent *entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string path = directory + "/" + name;
      struct stat status;
      // lstat does not follow symbolic links, so a link to a directory is unlinked itself and the
      // files it points to are left alone.
      if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        remove_tree(path);
      else
        unlink(path.c_str());
    }
    closedir(listing);
  }
  rmdir(directory.c_str());
}

}  // namespace

// RTLD_NOW makes unresolved functions fail here and not in the middle of a test. RTLD_LOCAL keeps
// the library's symbols, such as QuerySORDI, from serving libraries loaded later.
Library::Library(const char *name) : handle_(dlopen(beside_program(name).c_str(), RTLD_NOW | RTLD_LOCAL)) {}

Library::~Library() {
  if (handle_) dlclose(handle_);
}

void *Library::symbol(const char *name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

const SORDIVector *Library::sordi() const {
  QuerySORDIProc *query = reinterpret_cast<QuerySORDIProc *>(symbol("QuerySORDI"));
  return query ? query() : nullptr;
}

void *loaded_symbol(const char *module, const char *name) {
  void *handle = already_loaded(module);
  if (!handle) return nullptr;
  void *symbol = dlsym(handle, name);
  dlclose(handle);  // the library stays loaded by whoever loaded it
  return symbol;
}

bool module_loaded(const char *module) {
  void *handle = already_loaded(module);
  // A successful lookup added a reference; giving it back means that asking does not keep the
  // library loaded.
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::string current_directory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string program_directory() {
  char program[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", program, PATH_MAX);
  // readlink adds no terminator and cuts a long path silently, so a completely filled buffer is
  // refused and the string below is built from the length. Where /proc/self/exe does not exist,
  // the result is empty.
  if (length <= 0 || length >= PATH_MAX) return std::string();
  std::string path(program, size_t(length));
  return path.substr(0, path.find_last_of('/') + 1);
}

TempDirectory::TempDirectory() {
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/skivtest_XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable, terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) path_ = name.data();
}

TempDirectory::~TempDirectory() {
  if (!path_.empty()) remove_tree(path_);
}

void TempDirectory::write(const std::string &name, const std::string &text) const {
  FILE *file = fopen((path_ + "/" + name).c_str(), "wb");
  if (!file) return;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

std::string TempDirectory::subdirectory(const std::string &name) const {
  std::string path = path_ + "/" + name;
  // The answer is not looked at: a directory that already exists is fine, and its path is returned
  // either way.
  mkdir(path.c_str(), 0777);
  return path;
}

ScopedVariable::ScopedVariable(const char *name, const char *value) : name_(name), had_value_(false) {
  if (const char *old = getenv(name)) {
    had_value_ = true;
    // Copied before the change below, since setting or unsetting the variable can invalidate the
    // pointer from getenv.
    old_value_ = old;
  }
  // An empty value removes the variable, as on Windows.
  if (value && *value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
  if (had_value_ && !old_value_.empty())
    setenv(name_.c_str(), old_value_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

#endif

Config::Config(std::initializer_list<std::pair<const char *, const char *>> entries) : tree_(ToolConf_New(-1)) {
  for (const auto &entry : entries) set(entry.first, entry.second);
}

Config::~Config() { ToolConf_Reset(tree_); }

// Null and "" both store the tag without a value.
void Config::set(const char *tag, const char *value) {
  ToolConf_UpdateTagged(tree_, tag, value && *value ? value : nullptr);
}

// Hands the tree to the caller, who must free it from then on; tree() answers null afterwards.
ToolConf *Config::release() {
  ToolConf *tree = tree_;
  tree_ = nullptr;
  return tree;
}

std::string config_file(std::initializer_list<const char *> lines) {
  std::string text = ";; Vantor configuration file type 3\n";
  for (const char *line : lines) text += std::string(line) + "\n";
  return text;
}

std::string processor_file(const char *core_type, std::initializer_list<const char *> extra_lines) {
  // Without CP15 unless a line asks for it.
  bool asks_for_mmu = false;
  // Only the prefix is compared, so any HASMMU line, even HASMMU=FALSE, suppresses the default.
  // With "HASMMU=TRUE" the MYCORE table holds the VANTOR line followed by that line alone.
  for (const char *line : extra_lines) asks_for_mmu = asks_for_mmu || strncmp(line, "HASMMU=", 7) == 0;
  std::string text = ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\n";
  if (!asks_for_mmu) text += "HASMMU=FALSE\n";
  text += std::string("VANTOR=") + core_type + "\n";
  for (const char *line : extra_lines) text += std::string(line) + "\n";
  text += "}\n}\n";
  return text;
}

Simulator::Simulator() : library_("skiv.dll"), agent_vector_(nullptr), agent_(nullptr), processor_() {
  const SORDIVector *table = library_.sordi();
  if (table && table->GetRDIVector) agent_vector_ = table->GetRDIVector();
}

// The agent is closed here, before the members are destroyed, so the library's code is still
// loaded when its close function runs.
Simulator::~Simulator() { close_agent(); }

// Answers -1 when the library gave no agent vector, otherwise the library's own result. The
// processor is looked up only after a good open.
int Simulator::open_agent(ToolConf *config, unsigned type) {
  if (!agent_vector_) return -1;
  int result = agent_vector_->open_agent(&agent_, type, config, host_.hostif(), nullptr);
  if (result != RDIError_NoError || !agent_) return result;
  // processor_ has room for one record, so one is asked for.
  uint32_t count = 1;
  // Clears what an earlier open left, so a failed lookup cannot pass for the previous processor.
  memset(&processor_, 0, sizeof processor_);
  agent_vector_->info(agent_, RDIInfo_Modules, &count, &processor_);
  return result;
}

int Simulator::close_agent() {
  if (!agent_ || !agent_vector_) return RDIError_NotInitialised;
  int result = agent_vector_->close_agent(agent_);
  // Makes a second close, for example by the destructor after a test closed the agent itself,
  // answer RDIError_NotInitialised without entering the library.
  agent_ = nullptr;
  return result;
}

// Like the calls below, this goes through processor_.rdi, which is null until open_agent has
// succeeded.
int Simulator::open_processor(unsigned type, ToolConf *config) {
  return processor_.rdi->open(processor_.handle, type, config, host_.hostif(), nullptr);
}

int Simulator::info(unsigned code, void *argument1, void *argument2) {
  return processor_.rdi->info(processor_.handle, code, argument1, argument2);
}

int Simulator::info_value(unsigned code, uint32_t argument1, void *argument2) {
  return info(code, reinterpret_cast<void *>(uintptr_t(argument1)), argument2);
}

int Simulator::cpu_read(unsigned mode, uint32_t mask, uint32_t *values) {
  return processor_.rdi->cpu_read(processor_.handle, mode, mask, values);
}

int Simulator::cpu_write(unsigned mode, uint32_t mask, const uint32_t *values) {
  return processor_.rdi->cpu_write(processor_.handle, mode, mask, values);
}

uint32_t Simulator::read_register(unsigned mode, unsigned bit) {
  // The marker remains if the read stores nothing, so a failed read can be told from a register
  // holding 0. The bit must be below 32; bit 15 gives the mask 0x8000.
  uint32_t value = 0xDEADBEEFu;
  cpu_read(mode, 1u << bit, &value);
  return value;
}

// The file lives as long as this object, so the setup must outlast whatever still reads the
// configuration, even if the tree was released from config.
WorkingSetup::WorkingSetup(const std::string &processor_section,
                           std::initializer_list<std::pair<const char *, const char *>> extra) {
  directory.write("processors.dsc", processor_section);
  config.set("TARGET_DIR", directory.path().c_str());
  config.set("TOOLCONF_PATH", directory.path().c_str());
  config.set("PROCESSOR", "MYCORE");
  for (const auto &entry : extra) config.set(entry.first, entry.second);
}

}  // namespace skivtest
