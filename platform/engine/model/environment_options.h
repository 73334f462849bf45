// The options of a debug environment as the engine keeps them in the
// environment record's data: lines of KEY=VALUE naming the target library
// (TARGET), its configuration file (CONFIG), the toolbox library (TOOLBOX)
// and whether the target is driven through the asynchronous converter
// (ASYNC=1).  Missing keys keep the session's defaults.
#ifndef ENGINE_ENVIRONMENT_OPTIONS_H
#define ENGINE_ENVIRONMENT_OPTIONS_H

#include <string>

#include "session.h"

namespace engine {

// False with a text for a line without '=', an unknown key or an ASYNC
// value other than 0 or 1.
bool parse_environment(const std::string &data, debug_session::SessionOptions &out, std::string &error);
// The data of an environment with these options.
std::string environment_text(const debug_session::SessionOptions &options);

}  // namespace engine

#endif
