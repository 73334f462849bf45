// The configuration tree a session hands the target and the toolbox: the
// user's configuration file, or an empty tree for the simulator's defaults,
// completed with what the target needs to find itself and the shipped files.
#ifndef DEBUG_SESSION_CONFIGURATION_H
#define DEBUG_SESSION_CONFIGURATION_H

#include <string>

#include "toolbox_entries.h"

namespace debug_session {

struct ConfigurationPlan {
  // The user's configuration: empty for none; a path (it holds a '.' or a
  // directory separator) names the file itself; a bare name NAME stands for
  // NAME.cnf, looked for beside the program and along QORCONF, QORLIB and PATH.
  std::string file;
  std::string target_directory;            // where the target library lives (TARGET_DIR)
  std::string files_directory;             // where the shipped *.ami and *.dsc files are
  bool files_path_in_environment = false;  // QORCONF is set: the user's own search path
};

// Makes the tree; null with a text when the file cannot be read.  The caller
// frees the tree with ToolConf_Reset.
ToolConf *make_configuration(const ToolboxEntries &toolbox, const ConfigurationPlan &plan, std::string &error);

// Completes a tree: TARGET_DIR when missing, and TOOLCONF_PATH pointing at
// the shipped files unless the tree or the environment names a search path.
void complete_configuration(const ToolboxEntries &toolbox, ToolConf *tree, const ConfigurationPlan &plan);

}  // namespace debug_session

#endif
