// Reading and writing an environment's options.
#include "environment_options.h"

namespace engine {
namespace {

// Dropping the carriage return lets files with CRLF line ends parse alike. A text of blanks alone
// needs its own case, because substr would throw on npos.
std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  size_t last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

// Works on a copy of out, so options the text does not name keep their values, and a refused line
// leaves out untouched. Keys are matched with their case, and a repeated key takes its last value.
bool parse_environment(const std::string &data, debug_session::SessionOptions &out, std::string &error) {
  debug_session::SessionOptions options = out;
  size_t start = 0;
  // The bound includes data.size() so that a last line without a newline is read; after it, start
  // is set to size + 1, which ends the loop.
  while (start <= data.size()) {
    size_t end = data.find('\n', start);
    std::string line = trimmed(data.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? data.size() + 1 : end + 1;
    if (line.empty() || line[0] == ';') continue;
    // The first '=' splits the line, so a value may hold more of them: CONFIG=a=b gives a=b.
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      error = "the environment line '" + line + "' has no '='";
      return false;
    }
    std::string key = trimmed(line.substr(0, equals));
    std::string value = trimmed(line.substr(equals + 1));
    if (key == "TARGET") {
      options.target_library = value;
    } else if (key == "CONFIG") {
      options.config_file = value;
    } else if (key == "TOOLBOX") {
      options.toolbox_library = value;
    } else if (key == "ASYNC") {
      if (value != "0" && value != "1") {
        error = "ASYNC is 0 or 1, not '" + value + "'";
        return false;
      }
      options.async = value == "1";
    } else {
      error = "the environment has no option '" + key + "'";
      return false;
    }
  }
  out = options;
  return true;
}

// Writes the keys parse_environment reads. With no CONFIG line, reading the text back keeps the
// config_file already in the options.
std::string environment_text(const debug_session::SessionOptions &options) {
  std::string text = "TARGET=" + options.target_library + "\n";
  if (!options.config_file.empty()) text += "CONFIG=" + options.config_file + "\n";
  text += "TOOLBOX=" + options.toolbox_library + "\n";
  text += std::string("ASYNC=") + (options.async ? "1" : "0") + "\n";
  return text;
}

}  // namespace engine
