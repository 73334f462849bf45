// Loading the configuration files: every *.ami, then every *.dsc file found
// along TOOLCONF_PATH or the directories of QORCONF, each checked for the
// configuration-file header before it is read into the tree.
#include "configuration.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "console.h"
#include "host_files.h"
#include "toolconf_internal.h"

namespace {

// True when the stream begins with exactly the header text.
bool has_header(FILE *stream) {
  const size_t length = strlen(kVantulFileHeader);
  char start[64];
  size_t got = fread(start, 1, length, stream);
  return got == length && memcmp(start, kVantulFileHeader, length) == 0;
}

}  // namespace

int Vantul_LoadConf(void *record, const char *directory, const char *file) {
  VantulLoadRecord *load = static_cast<VantulLoadRecord *>(record);
  if (ToolConf_DLookupBool(load->config, "VERBOSE_TOOLCONF_LOAD", 0))
    Skiv_ConsolePrint(load->host, "Loading configuration file: %s path:%s\n", file, directory);
  load->file_count++;
  std::string path;
  try {
    path = std::string(directory) + host_path_separator() + file;
  } catch (...) {
    return 0;
  }
  FILE *stream = fopen(path.c_str(), "rb");
  if (!stream) {
    Skiv_ConsolePrint(load->host, "Vantul_LoadConf failed to open [%s]!\n", path.c_str());
    return 0;
  }
  if (has_header(stream)) {
    rewind(stream);
    toolconf_read_stream(load->config, stream);
  } else {
    Skiv_ConsolePrint(load->host, "Vantul_LoadConf not loading %s because header is bad!\n", path.c_str());
  }
  fclose(stream);
  return 0;
}

int Vantul_LoadConfFiles(ToolConf *config, const HostIF *host) {
  const char *path = ToolConf_Lookup(config, "TOOLCONF_PATH");
  const bool own_path = path && *path;
  VantulLoadRecord ami = {config, host, 0};
  VantulLoadRecord dsc = {config, host, 0};
  Vantul_WalkPath(Vantul_LoadConf, &ami, own_path ? path : "", own_path ? nullptr : "QORCONF", "*.ami");
  Vantul_WalkPath(Vantul_LoadConf, &dsc, own_path ? path : "", own_path ? nullptr : "QORCONF", "*.dsc");
  return dsc.file_count > 0 ? RDIError_NoError : RDIError_UnableToInitialise;
}
