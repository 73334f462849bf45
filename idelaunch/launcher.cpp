// The helper's run: decisions from launch_rules, console and process work from
// the host layer.  The helper never waits for the SPACE key without a console
// to read it from.
#include "launcher.h"

#include "host_services.h"
#include "launch_rules.h"

namespace idelaunch {
namespace {

class Console {
 public:
  // Opens the helper's console unless it already has one.
  void open() {
    if (!opened_) opened_ = host::open_console();
  }
  bool is_open() const { return opened_; }

  void show(const std::string &text) {
    if (opened_) host::write_console(text);
  }
  void set_title(const std::string &title) {
    if (opened_) host::set_console_title(title);
  }
  void wait_for_space() {
    if (opened_) host::wait_for_space_release();
  }

  // Closes the standard output and the console the helper opened.
  void close() {
    host::close_standard_output();
    if (opened_) host::close_console();
    opened_ = false;
  }

 private:
  bool opened_ = false;
};

}  // namespace

unsigned long run_launcher(const std::string &command_line) {
  NameChoice choice = choose_by_program_path(first_argument(command_line));
  LaunchArguments arguments = read_arguments(after_first_argument(command_line), choice.mode);

  Console console;
  if (choice.opens_console) console.open();

  if (!arguments.has_argument) {
    console.open();
    console.show(banner_text());
    console.wait_for_space();
    console.close();
    return 1;
  }

  if (is_superseded_debugger(choice.program)) {
    console.open();
    console.show(superseded_text(arguments.image_argument));
    console.set_title(kProcessNotCreatedTitle);
    console.wait_for_space();
    console.close();
    return 2;
  }

  PathQuestions questions{host::directory_exists, host::short_path};
  LaunchPlan plan = plan_launch(choice.program, arguments, questions);
  console.set_title(plan.command_line);

  ConsolePosition before;
  if (console.is_open()) before = host::console_cursor();

  unsigned long exit_code = 1;
  host::StartResult start = host::start_process(plan.command_line, plan.working_directory);
  if (!start.started) {
    exit_code = start.error;
    console.open();
    console.show(creation_failure_text(plan.command_line));
    console.set_title(kProcessNotCreatedTitle);
    console.wait_for_space();
  } else {
    host::wait_until_input_idle(start.child);
    if (host::has_titled_window(start.child)) {
      exit_code = 0;
    } else {
      exit_code = host::wait_for_exit(start.child);
      if (console.is_open() &&
          console_shows_output(before, host::console_cursor(), host::console_text_from(before))) {
        console.set_title(kProcessTerminatedTitle);
        console.wait_for_space();
      }
    }
    host::release(start.child);
  }

  console.close();
  return exit_code;
}

}  // namespace idelaunch
