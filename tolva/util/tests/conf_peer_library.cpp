// A second DLL built with its own copy of the configuration tree code, as skiv
// and the models are: the tests hand it trees that tolva.dll made.
#include "toolconf.h"

extern "C" {

__declspec(dllexport) ToolConf *peer_add(ToolConf *table, const char *text) { return ToolConf_Add(table, text); }

__declspec(dllexport) const char *peer_lookup(ToolConf *table, const char *tag) {
  return ToolConf_Lookup(table, tag);
}

__declspec(dllexport) ToolConf *peer_child(ToolConf *table, const char *tag) {
  return ToolConf_AddChild(table, tag);
}

__declspec(dllexport) void peer_reset(ToolConf *table) { ToolConf_Reset(table); }

}  // extern "C"
