// The helper's decisions over texts; see launch_rules.h.
#include "launch_rules.h"

#include <cstddef>

namespace idelaunch {

// Turns a program path and a command line tail into the command line and working directory of the
// process to start, and composes the messages about it. The path's suffix selects the mode and the
// program name; the tail supplies the image and a delimited list from which the mode picks one
// template; plan_launch then expands that template with the image. Questions about the file system
// go through the PathQuestions argument, so the decisions themselves make no system calls.
// Functions that return a string_view point into the caller's text, which must outlive the result.
const char kProcessNotCreatedTitle[] = "Process not created. Press SPACE key to close window.";
const char kProcessTerminatedTitle[] = "Process terminated. Press SPACE key to close window.";

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Folds ASCII letters alone, whatever the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view skip_blanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  return text.substr(i);
}

// Drops quotes anywhere in the text, not just an enclosing pair: "C:\a b"\x becomes C:\a b\x.
std::string without_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

// The delimited field `number` (1-based) of `fields`; found is false when the
// list has fewer fields.
std::string_view field_of(std::string_view fields, char delimiter, int number, bool &found) {
  size_t start = 0;
  for (int n = 1;; ++n) {
    size_t end = fields.find(delimiter, start);
    // For field 2 of "a;b;c" the first pass moves start to 2 and the second returns "b". The last
    // field runs to the end of the text, and an empty field still counts as found.
    if (n == number) {
      found = true;
      return fields.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    }
    if (end == std::string_view::npos) {
      found = false;
      return {};
    }
    start = end + 1;
  }
}

}  // namespace

// A quote toggles whether blanks end the argument, and the quotes stay in the result. An unclosed
// quote takes in the rest of the line; a leading blank gives an empty argument, which is why
// read_arguments skips blanks first.
std::string_view first_argument(std::string_view line) {
  bool quoted = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (is_blank(line[i]) && !quoted)
      break;
  }
  return line.substr(0, i);
}

// Works because the first argument always starts at offset 0; the blanks after it are kept.
std::string_view after_first_argument(std::string_view line) { return line.substr(first_argument(line).size()); }

NameChoice choose_by_program_path(std::string_view program_path) {
  NameChoice choice;
  std::string path = without_quotes(program_path);

  // The extension starts at the last '.' of the file name itself.
  size_t name_start = path.find_last_of("\\/");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = path.rfind('.');
  // A dot in a folder name does not count: in C:\v1.2\vyx_idedbg the last dot is at 5 and the name
  // starts at 8, so nothing is cut off.
  std::string stem = (dot != std::string::npos && dot >= name_start) ? path.substr(0, dot) : path;

  static const size_t suffix_length = 7;
  // Without this check the subtraction below would wrap around for a short name and substr would
  // throw.
  if (stem.size() < suffix_length) return choice;
  std::string_view suffix = std::string_view(stem).substr(stem.size() - suffix_length);
  if (equal_ignoring_case(suffix, "_idedbg"))
    choice.mode = Mode::debug;
  else if (equal_ignoring_case(suffix, "_iderun"))
    choice.mode = Mode::run;
  else
    return choice;

  // The suffix view points into stem, so both comparisons have to be done before stem is
  // shortened.
  stem.resize(stem.size() - suffix_length);
  size_t backslash = stem.rfind('\\');
  choice.program = backslash == std::string::npos ? stem : stem.substr(backslash + 1);
  choice.opens_console = !(equal_ignoring_case(choice.program, "tev") || equal_ignoring_case(choice.program, "vyx"));
  return choice;
}

bool is_superseded_debugger(std::string_view program) { return equal_ignoring_case(program, "tev"); }

// With the tail "a b.axf" ;x &1;y &1 the image argument is "a b.axf" with its quotes and the
// delimiter is ';'. Debug mode then takes field 1, x &1, and run mode field 2, y &1.
LaunchArguments read_arguments(std::string_view tail, Mode mode) {
  LaunchArguments arguments;
  std::string_view rest = skip_blanks(tail);
  if (rest.empty()) return arguments;
  arguments.has_argument = true;

  std::string_view image = first_argument(rest);
  arguments.image_argument = std::string(image);
  static const std::string_view url_prefix = "file:///";
  if (image.size() >= 1 + url_prefix.size() && image[0] == '"' && image.substr(1, url_prefix.size()) == url_prefix)
    arguments.image_argument.erase(1, url_prefix.size());

  // Uses the length of the untouched view, since image_argument may have become shorter than the
  // text it came from.
  std::string_view after = skip_blanks(rest.substr(image.size()));
  if (after.empty()) return arguments;
  char delimiter = after[0];
  bool found = false;
  std::string_view field = field_of(after.substr(1), delimiter, mode == Mode::run ? 2 : 1, found);
  // When the list is too short the template keeps its initial value, while has_argument stays
  // true.
  if (found) arguments.template_text = std::string(field);
  return arguments;
}

std::string image_path_of(std::string_view image_argument) { return without_quotes(image_argument); }

// Keeps the final separator: C:\w\a.axf gives C:\w\, C:a.axf gives C:, and a bare a.axf gives an
// empty text.
std::string drive_and_directory_of(std::string_view path) {
  size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return std::string(path.substr(0, separator + 1));
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  return {};
}

// Callers pass the path without quotes, so they do not count: 127 characters stay as they are, 128
// ask for the short form.
bool wants_short_form(std::string_view image_path) { return image_path.size() >= 128; }

std::string expand_template(std::string_view template_text, std::string_view image_argument) {
  std::string out;
  out.reserve(template_text.size());
  for (size_t i = 0; i < template_text.size(); ++i) {
    char c = template_text[i];
    if (c != '&') {
      out += c;
      continue;
    }
    // The character after '&' is consumed here: "&1" inserts the image, "&&" gives one '&', "&x"
    // gives x, and a lone '&' at the end is dropped. The inserted image is not scanned again, so
    // an '&' in its path survives.
    if (++i == template_text.size()) break;
    if (template_text[i] == '1')
      out.append(image_argument);
    else
      out += template_text[i];
  }
  return out;
}

std::string command_line_for(std::string_view program, std::string_view expansion) {
  // An empty program leaves the expansion as the whole command line, without a leading space.
  if (program.empty()) return std::string(expansion);
  std::string line(program);
  line += ' ';
  line.append(expansion);
  return line;
}

LaunchPlan plan_launch(std::string_view program, const LaunchArguments &arguments, const PathQuestions &questions) {
  LaunchPlan plan;
  std::string image_path = image_path_of(arguments.image_argument);
  std::string directory = drive_and_directory_of(image_path);
  if (!directory.empty() && questions.directory_exists(directory)) plan.working_directory = directory;

  std::string image_argument = arguments.image_argument;
  if (wants_short_form(image_path)) {
    std::string short_path = questions.short_form(image_path);
    // The short form replaces the argument together with its quotes; an empty answer keeps the
    // argument as given.
    if (!short_path.empty()) image_argument = short_path;
  }
  plan.command_line = command_line_for(program, expand_template(arguments.template_text, image_argument));
  return plan;
}

bool console_shows_output(ConsolePosition before, ConsolePosition now, std::string_view text_since) {
  // A move in just one direction does not settle the question: after "hi" and a line end the
  // column is back where it was, and the scan below finds the text instead.
  if (now.column != before.column && now.row != before.row) return true;
  for (char c : text_since)
    if (c != ' ') return true;
  return false;
}

std::string banner_text() {
  // Lines end in a bare '\n', the form write_console expects, as it adds the carriage return
  // itself.
  return std::string(
      "   /\\    /\\     Forgeline IDE Run/Debug Helper\n"
      "  /  \\  /  \\    First catch your debugger. Make and serve.\n"
      " / /\\ \\/ /\\ \\   Run as <debugger>_idedbg or <debugger>_iderun with an image\n"
      "/ /  \\  /  \\ \\  and a list of argument templates after a delimiter of your\n"
      "\\/    \\/    \\/  choice; \"&1\" in a template stands for the image.\n");
}

std::string superseded_text(std::string_view image_argument) {
  std::string text =
      "You attempted to launch Qor Debugger for Windows(Tev)\n"
      "from Forgeline for Kestova 1.2\n"
      "to debug or run the image\n\n";
  // The argument is shown as received, including any quotes.
  text.append(image_argument);
  text +=
      "\n\n"
      "Qor Debugger for Windows(Tev) has been superceded by Vyx Debugger.\n\n"
      "Please upgrade your Project's Target Settings\n"
      "for Qor Debugger and Qor Runner to use Vyx Debugger.\n";
  return text;
}

std::string creation_failure_text(std::string_view command_line) {
  std::string text = "Attempt to create process:\n";
  text.append(command_line);
  text += "\nfailed!\n";
  return text;
}

}  // namespace idelaunch
