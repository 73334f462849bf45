// Building and completing the configuration tree through the toolbox's
// configuration exports (the tree is shared with the target and freed by the
// session that made it).
#include "configuration.h"

namespace debug_session {
namespace {

// Builds a configuration tree from an optional file and fills the gaps afterwards.
// make_configuration allocates the tree, reads the file into it when one is named, then passes it
// to complete_configuration, which writes a directory from the plan only where has_value finds
// none. Reading has to come first, so that the file's own settings win.
bool has_value(const ToolboxEntries &toolbox, ToolConf *tree, const char *tag) {
  const char *value = toolbox.get<Export::ToolConf_Lookup>()(tree, tag);
  return value && *value;
}

// A dot or colon is enough: "big.cnf" and "C:big" are paths, "big" is a bare name.
bool names_a_path(const std::string &file) { return file.find_first_of(".\\/:") != std::string::npos; }

bool read_file(const ToolboxEntries &toolbox, ToolConf *tree, const std::string &file) {
  if (names_a_path(file)) return toolbox.get<Export::ToolConf_ReadFromFile>()(tree, file.c_str()) != nullptr;
  return toolbox.get<Export::ToolConf_Read>()(tree, nullptr, file.c_str()) != nullptr;
}

}  // namespace

void complete_configuration(const ToolboxEntries &toolbox, ToolConf *tree, const ConfigurationPlan &plan) {
  auto update = toolbox.get<Export::ToolConf_UpdateTagged>();
  if (!has_value(toolbox, tree, "TARGET_DIR")) update(tree, "TARGET_DIR", plan.target_directory.c_str());
  if (!has_value(toolbox, tree, "TOOLCONF_PATH") && !plan.files_path_in_environment)
    update(tree, "TOOLCONF_PATH", plan.files_directory.c_str());
}

ToolConf *make_configuration(const ToolboxEntries &toolbox, const ConfigurationPlan &plan, std::string &error) {
  ToolConf *tree = toolbox.get<Export::ToolConf_New>()(-1);
  if (!tree) {
    error = "no memory for the configuration tree";
    return nullptr;
  }
  if (!plan.file.empty() && !read_file(toolbox, tree, plan.file)) {
    // The caller gets only null back, so the tree must be freed here or it leaks.
    toolbox.get<Export::ToolConf_Reset>()(tree);
    error = "cannot read the configuration file '" + plan.file + "'";
    return nullptr;
  }
  complete_configuration(toolbox, tree, plan);
  return tree;
}

}  // namespace debug_session
