// The controller's own command line: which target library and configuration
// file, the image to load, and the commands to run (given one by one, or in
// a script file); without commands, they are read from standard input.
#ifndef DBGCTL_PROGRAM_OPTIONS_H
#define DBGCTL_PROGRAM_OPTIONS_H

#include <string>
#include <vector>

namespace dbgctl {

struct ProgramOptions {
  std::string target_library = "skiv.dll";
  std::string config_file;
  std::string image;
  std::vector<std::string> commands;  // from -c, in order
  std::string script;                 // from -script
  bool force = false;                 // -force: yes to the toolbox's questions when no one is asked
  bool async = false;                 // -async: the target driven through the asynchronous converter
  bool help = false;

  // Commands come from standard input when neither -c nor -script is given.
  bool reads_standard_input() const { return commands.empty() && script.empty(); }
};

// False with a text for an unknown option, an option without its value, or
// a second image.
bool parse_program_options(const std::vector<std::string> &arguments, ProgramOptions &out, std::string &error);

// The usage text.
const char *program_usage();

}  // namespace dbgctl

#endif
