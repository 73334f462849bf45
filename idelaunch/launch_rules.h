// The helper's decisions, made from texts alone: the mode and the program to
// start from the helper's own name, the image argument and the argument
// template from the command line, the template's expansion, the short-form
// choice and the command line of the new process.  Nothing here asks the
// operating system; where a decision needs an answer from it (does a directory
// exist, what is a path's short form) the caller passes that question in.
//
// Every text is held in a growable string, so no input, however long, is cut
// or written past anything.
#ifndef IDELAUNCH_LAUNCH_RULES_H
#define IDELAUNCH_LAUNCH_RULES_H

#include <functional>
#include <string>
#include <string_view>

namespace idelaunch {

// 0 plain (the chosen field alone is the command line), 1 debug, 2 run.
enum class Mode { plain = 0, debug = 1, run = 2 };

// What the helper's own program path decides.
struct NameChoice {
  Mode mode = Mode::plain;
  std::string program;        // the program to start; empty when none
  bool opens_console = true;  // false only for the windowed debuggers
};

// The first argument of a command line: from its first character up to the
// first blank outside double quotes, quotes kept.
std::string_view first_argument(std::string_view line);
// What follows the first argument, from the character after it.
std::string_view after_first_argument(std::string_view line);

// Mode, program and console choice from the helper's own program path (quotes
// around the path are ignored).  A name ending in "_idedbg" or "_iderun"
// (without regard to case) before its extension is mode 1 or 2 and starts the
// program named by what precedes the suffix after the last '\'; any other name
// is mode 0.  Only a '.' after the last '\' or '/' starts an extension, so a
// dotted directory does not hide the suffix of an extensionless name.
NameChoice choose_by_program_path(std::string_view program_path);

// Whether the program to start is the superseded debugger "tev".
bool is_superseded_debugger(std::string_view program);

// The image argument and the template read from the text after the helper's
// own program path.
struct LaunchArguments {
  bool has_argument = false;   // false: nothing follows the program path
  std::string image_argument;  // quotes kept, a leading "file:///" removed
  std::string template_text;   // the chosen field; empty when there is none
};

// The image argument is the first argument of the tail.  The first non-blank
// character after it is the field delimiter; mode 1 and mode 0 take field 1,
// mode 2 field 2.  When the argument begins with a double quote and "file:///",
// those eight characters go (the quote stays).
LaunchArguments read_arguments(std::string_view tail, Mode mode);

// The image path: the image argument without any double quotes.
std::string image_path_of(std::string_view image_argument);
// The drive and directory of a path ("C:\work\" of "C:\work\app.zof"); empty
// when the path names neither.
std::string drive_and_directory_of(std::string_view path);
// Whether "&1" must stand for the path's short form: paths of 128 characters
// or more.
bool wants_short_form(std::string_view image_path);

// Expands an argument template: "&1" becomes the image argument, '&' and any
// other character becomes that character, a '&' at the end ends the template,
// everything else is copied.
std::string expand_template(std::string_view template_text, std::string_view image_argument);

// The new process's command line: the program, a blank and the expansion; the
// expansion alone when there is no program to start.
std::string command_line_for(std::string_view program, std::string_view expansion);

// How the new process is to be started.
struct LaunchPlan {
  std::string command_line;
  std::string working_directory;  // empty: the helper's own
};

// Asked of the operating system while planning.
struct PathQuestions {
  std::function<bool(const std::string &directory)> directory_exists;
  // The path's short form; empty when the system has none.
  std::function<std::string(const std::string &path)> short_form;
};

// The plan for the image and template read by read_arguments: the working
// directory is the image's drive and directory when that directory exists;
// "&1" stands for the image argument, or for the short form of an image path
// of 128 characters or more (kept as given when there is no short form).
LaunchPlan plan_launch(std::string_view program, const LaunchArguments &arguments, const PathQuestions &questions);

// A position in the console's screen buffer.
struct ConsolePosition {
  int column = 0;
  int row = 0;
};

// Whether the console shows output written after `before`: the cursor moved
// both across and down (or up), or a character other than a blank lies in
// `text_since`, the buffer's characters from `before` to its end.
bool console_shows_output(ConsolePosition before, ConsolePosition now, std::string_view text_since);

// The texts the helper shows.
std::string banner_text();
std::string superseded_text(std::string_view image_argument);
std::string creation_failure_text(std::string_view command_line);
extern const char kProcessNotCreatedTitle[];
extern const char kProcessTerminatedTitle[];

}  // namespace idelaunch

#endif
