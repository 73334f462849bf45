// Reading the controller's own command line.
#include "program_options.h"

namespace dbgctl {
namespace {

// The options that take a value, and where the value goes.
struct ValueOption {
  const char *name;
  // A pointer to member, so one loop can fill whichever string field the matching row names.
  std::string ProgramOptions::*text;
};

// A further option with a single string value needs a row here and a line in the usage text. -c is
// handled apart because it appends to a list instead of replacing a string.
const ValueOption kValueOptions[] = {
    {"-target", &ProgramOptions::target_library},
    {"-config", &ProgramOptions::config_file},
    {"-script", &ProgramOptions::script},
};

}  // namespace

const char *program_usage() {
  return "usage: dbgctl [-target LIBRARY] [-config FILE] [-script FILE] [-c COMMAND]... [-force] [-async] [IMAGE]\n"
         "  -target LIBRARY  the RDI target library (default skiv.dll)\n"
         "  -config FILE     a configuration file, or NAME for NAME.cnf along QORCONF\n"
         "                   (default: the simulator's own defaults)\n"
         "  -script FILE     run the commands of FILE, one a line\n"
         "  -c COMMAND       run COMMAND (may be given several times; before the script)\n"
         "  -force           answer yes where the toolbox would ask (a breakpoint in a literal\n"
         "                   pool) while commands come from -c, a script or input that is not a\n"
         "                   terminal; without it they are answered no\n"
         "  -async           drive the target through the toolbox's asynchronous converter: its calls\n"
         "                   run on a thread of their own while this one waits\n"
         "  IMAGE            load this image first\n"
         "Without -c or -script the commands are read from standard input; 'help' lists them.\n"
         "Commands typed at a terminal are asked such questions (y/n).\n";
}

bool parse_program_options(const std::vector<std::string> &arguments, ProgramOptions &out, std::string &error) {
  // Starts from the defaults, so nothing from an earlier parse remains. After a failure, out holds
  // what was read before the bad argument.
  out = ProgramOptions();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    if (argument == "-h" || argument == "-help" || argument == "--help") {
      // Parsing goes on, so "-help -bogus" still fails on the second argument.
      out.help = true;
      continue;
    }
    if (argument == "-force") {
      out.force = true;
      continue;
    }
    if (argument == "-async") {
      out.async = true;
      continue;
    }
    bool taken = false;
    for (const ValueOption &option : kValueOptions) {
      if (argument != option.name) continue;
      if (i + 1 >= arguments.size()) {
        error = std::string(option.name) + " needs a value";
        return false;
      }
      // Steps over the value, which is taken as it stands: "-script -force" names a script
      // "-force" and leaves force unset. A repeated option keeps its last value. The reference
      // argument still names the option, so the remaining rows aren't compared with the value.
      out.*option.text = arguments[++i];
      taken = true;
    }
    if (taken) continue;
    if (argument == "-c") {
      if (i + 1 >= arguments.size()) {
        error = "-c needs a command";
        return false;
      }
      out.commands.push_back(arguments[++i]);
      continue;
    }
    // Reached after the known options have been tried, so any other leading dash is an error, a
    // lone "-" included.
    if (!argument.empty() && argument[0] == '-') {
      error = "unknown option " + argument;
      return false;
    }
    // Tests for text, not for an earlier argument: an empty argument before the image does not
    // count as one.
    if (!out.image.empty()) {
      error = "only one image can be named: " + out.image + " and " + argument;
      return false;
    }
    out.image = argument;
  }
  return true;
}

}  // namespace dbgctl
