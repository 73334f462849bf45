// The test process's environment variables and its id, the same way on every
// host: tests set search-path variables for the code under test and name
// their scratch files after the process.
#pragma once

#include <stdlib.h>

#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testkit {

// Sets an environment variable; an empty value removes it.
inline void set_environment(const std::string &name, const std::string &value) {
#ifdef _WIN32
  _putenv((name + "=" + value).c_str());
#else
  if (value.empty())
    unsetenv(name.c_str());
  else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline long process_id() {
#ifdef _WIN32
  return long(_getpid());
#else
  return long(getpid());
#endif
}

}  // namespace testkit
