// The debug engine behind its control: the toolbox session its engine thread
// owns, the engine object model records it makes and fills from the
// model's facts (the target, its processors and threads, images and files,
// values, lines, frames, points), the errors it answers, and the events it
// raises.  The control hands each of its 36 methods (engine_methods.h) here
// by dispatch id.
//
// Ownership: the engine owns every record it makes.  The records of the
// connection (target, processors, threads, banks, images and their files and
// symbols) live until the connection ends or, for an image, until it is
// handed back; every other record it hands out (values, lines, errors, the
// points it set, listings, stop causes, memory blocks) lives until the
// caller hands it back, or until the connection ends.
#ifndef ENGINE_CONTROL_ENGINE_CORE_H
#define ENGINE_CONTROL_ENGINE_CORE_H

#include <stdint.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_console.h"
#include "engine_thread.h"
#include "execution.h"
#include "frames.h"
#include "points.h"
#include "processors.h"
#include "quillet.h"
#include "session.h"
#include "source_lines.h"
#include "values.h"

namespace engine_control {

using engine::Session;

// The outcome of a method: 0, or one engine code with its text.
struct Outcome {
  uint32_t code = 0;
  std::string text;
  bool ok() const { return code == 0; }
};

// The handlers of the engine's event sink, in its order.
enum class EngineEvent {
  image_loaded,
  memory_loaded,
  memory_dumped,
  execution_stopped,
  thread_created,
  thread_terminated,
  watchpoint_left_scope,
  target_reset,
  processor_panicked,
  remote_breakpoint_set,
  remote_breakpoint_deleted,
  execution_started,
  panic,
  io_request,
  got_target_config,
  interrupted,
  trace_buffer_changed,
  trace_packets_read,
};

class EngineCore {
  friend class EngineMethods;  // the handlers of the method table

 public:
  // The sink is asked for afresh at every event: the control's host may bind
  // one or let it go at any time.
  explicit EngineCore(std::function<CDBEX_EventSink *()> sink);
  ~EngineCore();
  EngineCore(const EngineCore &) = delete;
  EngineCore &operator=(const EngineCore &) = delete;

  // Method id with its two arguments as handle numbers (0 for none): 0
  // when accepted, else the handle number of the error made for the caller.
  long dispatch(long id, unsigned long first, unsigned long second);

  // Waits until every queued job and event has been handled.
  void drain() { thread_.drain(); }

 private:
  struct ProcessorRecord {
    DbgProcessorState *state = nullptr;
    CDBE_Processor *processor = nullptr;
    CDBE_Thread *thread = nullptr;
    CDBE_LocalOptions *options = nullptr;
    CDBE_VariableScope *scope = nullptr;
    CDBE_MemBank *memory = nullptr;
    std::vector<engine::RegisterBankFacts> banks;  // in the order of the thread's banks
    std::vector<CDBE_RegBank *> bank_objects;
    std::vector<engine::FrameFacts> frames;  // of the last stop, the current frame first
    std::unordered_map<CDBE_CallStackEntry *, int32_t> entry_levels;
    // The line records the thread's and its stack entries' positions name,
    // made anew at every stop.
    std::vector<std::unique_ptr<CDBE_Line>> position_lines;
    bool running = false;
  };
  struct ImageRecord {
    CDBE_Image *image = nullptr;
    Dbg_SymTable *table = nullptr;
    ProcessorRecord *processor = nullptr;
    std::string path;
    bool symbols_only = false;
    // The file's fingerprint when its program was loaded: a reload of a
    // file rebuilt since is refused as changed.
    bool fingerprinted = false;
    uint64_t fingerprint = 0;
    engine::LineMap lines;
    std::vector<CDBE_File *> files;
    std::vector<CDBE_External *> symbols;  // functions, variables, low-level symbols
    // The line records each function's position names, made when the image
    // is described and again when its data is asked for: the function's
    // own, since those of the thread's positions are made anew at every stop.
    std::unordered_map<const CDBE_Function *, std::vector<std::unique_ptr<CDBE_Line>>> function_lines;
  };
  struct ValueRecord {
    std::string expression;
    CDBE_Context *context = nullptr;
    engine::ValueFacts facts;
    unsigned stop = 0;                   // the stop its change mark refers to
    std::vector<uint8_t> bytes_at_stop;  // its bytes as they were at that stop
  };
  struct BreakRecord {
    engine::BreakpointRecord point;
    ProcessorRecord *processor = nullptr;
    ImageRecord *image = nullptr;
    std::string file;  // a point set by source line: its file and line
    int32_t line = 0;
    std::string function;  // a point set on a function: its name
    // The line records the point's position names: the point's own, since
    // those of the thread's positions are made anew at every stop.
    std::vector<std::unique_ptr<CDBE_Line>> position_lines;
  };
  struct WatchRecord {
    std::unique_ptr<engine::WatchpointRecord> point;
    ProcessorRecord *processor = nullptr;
  };
  // A file of no image: its path and its lines as last read.
  struct LooseFile {
    std::string path;
    std::vector<std::string> lines;
  };
  struct InterleaveRecord {
    ImageRecord *image = nullptr;
    std::string file;
    std::vector<engine::InterleavedRow> rows;
  };

  using Job = std::function<Outcome()>;

  // ---- dispatch and errors (engine_core.cpp)
  long finish(const Outcome &outcome);
  // Runs the job on the engine thread.  While a run is under way the job
  // is served in a pause of it, or refused at once with "The target is
  // running" (WhileRunning::refuse).
  Outcome run_on_engine(const Job &job, WhileRunning while_running);
  Outcome toolbox_outcome(int result) const;
  static Outcome failure(uint32_t code);
  // The records handed out that the caller hands back (errors are made on
  // the caller's thread, the rest on the engine thread).
  void keep_item(CQuillet *object);
  template <class T>
  T *keep(T *object) {
    keep_item(object);
    return object;
  }
  void forget(CQuillet *object);
  bool owned(CQuillet *object) const;

  // ---- connection (engine_core.cpp)
  Outcome set_environment(CQuillet *first, CQuillet *second);
  Outcome connect(CQuillet *environment, CQuillet *single);
  Outcome load_target(CQuillet *connection);
  Outcome get_item_list(CQuillet *owner, CQuillet *list);
  Outcome delete_item(CQuillet *item);
  Outcome delete_one(CQuillet *item);
  void end_connection();
  void describe_target();
  ProcessorRecord *processor_of(CDBE_Processor *processor);
  ProcessorRecord *processor_of_thread(CDBE_Thread *thread);
  ProcessorRecord *processor_of_context(CQuillet *context);
  ProcessorRecord *first_processor();
  // Sends the target's changed ACI command to the toolbox.
  Outcome write_aci_command(CDBE_Target *target);
  ProcessorRecord *processor_of_request(CDBEC_FileRequest *request);
  ImageRecord *image_of(CDBE_Image *image);

  // ---- images, lines, profiling (engine_images.cpp)
  Outcome load_image(CQuillet *request, bool symbols_only);
  Outcome reload_image(CQuillet *image);
  Outcome load_memory(CQuillet *request);
  Outcome dump_memory(CQuillet *request);
  Outcome open_file(CQuillet *request, CQuillet *single);
  Outcome get_lines(CQuillet *request, CQuillet *list);
  Outcome interleave_file(CQuillet *request, CQuillet *single);
  Outcome profile(CQuillet *request);
  void fill_image(ImageRecord &record, CDBEC_EventList &event);
  void free_image(ImageRecord &record);
  ImageRecord *image_of_file(CDBE_File *file, std::string &name);
  // A file of no image opened by its host path: its object (kept for the
  // caller), or the failure naming the path and why it did not open.
  Outcome open_loose_file(const std::string &path, CDBE_File *&file);
  // Reads a file of no image again: its lines and size.
  Outcome read_loose_file(CDBE_File *file, LooseFile &record);
  // The lines of a file of no image read into its record (kept as they were
  // when it does not read): the failure names the file and why.
  Outcome read_loose_lines(LooseFile &record) const;
  // An outcome of a toolbox result met on a host file: its words name the
  // file.
  Outcome file_outcome(int result, const std::string &path) const;
  Outcome source_lines(ImageRecord &image, const std::string &file, int32_t first, int32_t last, CDBEC_List &list);
  void disassembly_lines(ProcessorRecord &processor, ImageRecord *image, uint32_t start, uint32_t end,
                         unsigned long mode, CDBEC_List &list);
  // Sets every point of a reloaded image again where its line or function
  // is now; a point that cannot be set is shown not set: the error of the
  // load's event names each such point with its reason (null when none).
  CDBE_Error *resolve_breakpoints_again(ImageRecord &image);
  // The state a point's object shows: enabled or disabled, or not set.
  static unsigned long point_state(const engine::BreakpointRecord &point);
  // Spreads a point over every place of its function or source line.
  void spread_point(BreakRecord &record);

  // ---- items (engine_items.cpp)
  Outcome get_data(CQuillet *item);
  Outcome set_data(CQuillet *item);
  Outcome create_item(CQuillet *item, CQuillet *single);
  Outcome modify_item(CQuillet *item, CQuillet *out);
  Outcome expand_list(CQuillet *item, CQuillet *list);
  Outcome get_internal_list(CQuillet *owner, CQuillet *list);
  Outcome read_value(CDBE_Value *value);
  Outcome write_value(CDBE_Value *value);
  Outcome read_register(CDBE_Reg *reg);
  Outcome write_register(CDBE_Reg *reg);
  Outcome read_memory(CDBE_Memory *memory);
  Outcome write_memory(CDBE_Memory *memory);
  Outcome create_point(CQuillet *point, CQuillet *out);
  Outcome update_point(CQuillet *point);
  // A breakpoint's condition evaluated where the program stands, when it
  // stands in the procedure that holds the point's address (and the
  // condition cannot change the program): its failure, else success.
  Outcome check_condition_here(ProcessorRecord &processor, uint32_t address, const std::string &condition);
  // A breakpoint hit at the stop whose condition cannot be evaluated where
  // the program stands counts as if the condition held (the toolbox's
  // rule): the console, which the Output view shows, is told why.
  void report_unread_condition(ProcessorRecord &processor, const BreakRecord &record, uint32_t pc);
  CDBE_Value *make_value(const engine::ValueFacts &facts, CDBE_Context *context);
  bool environment_of(CDBE_Context *context, ProcessorRecord *&processor, Dbg_Environment &env);
  void fill_value(CDBE_Value &value, ValueRecord &record);
  void refresh_thread(ProcessorRecord &processor);
  void list_scope(ProcessorRecord &processor, CDBE_Context *context, CDBEC_List &list);

  // ---- execution (engine_execution.cpp)
  Outcome execute(long id, CQuillet *argument);
  Outcome stop(CQuillet *thread);
  Outcome set_pc(CQuillet *request);
  Outcome poll_execution(CQuillet *thread);
  void run(ProcessorRecord &processor, engine::RunKind kind, bool instruction, bool run_to, uint32_t address);
  // Asks the run under way to stop for good (Stop, the engine's end).
  void ask_stop();
  // The pause hook (any thread): asks the run under way to stop for the
  // callers' jobs.
  void pause_for_callers();
  // On the engine thread inside a run: serves the callers' jobs that wait,
  // as the target stands still, and raises what they printed as console
  // output; then whether the run just ended was only such a pause, so that
  // the run goes on.
  void serve_callers_in_run();
  bool paused_for_callers(const engine::StopFacts &stop);
  // A step that a pause cut short goes on as the same step: back into the
  // frame it ends in (run to the return address into it), then, by
  // statement, the rest of the statement; or, when the pause left it in
  // that frame, the same step again from there.  Depths count frames from
  // the outermost (1).
  struct StepRest {
    bool to_frame = false;  // running back to `goal` at `depth`
    uint32_t goal = 0;
    size_t depth = 0;
  };
  size_t frame_depth(ProcessorRecord &processor, std::vector<uint32_t> *addresses = nullptr);
  StepRest rest_of_step(ProcessorRecord &processor, engine::RunKind kind, size_t start_depth);
  // Whether a run back to a frame ended there as a step's end (no point of
  // the user's stopped it), and whether the step is then done.
  bool back_in_frame(ProcessorRecord &processor, const StepRest &rest, const engine::StopFacts &stop);
  bool statement_starts_at(uint32_t address);
  void free_causes();
  // ended: the program made its exit call (its thread is terminated).
  CDBEC_Exec *stop_event(ProcessorRecord &processor, const engine::StopFacts &stop, bool ended);
  // The run's hold of the software-interrupt vector (see
  // engine_execution.cpp): taken at the run's start, given back at its end.
  void hold_software_interrupt(ProcessorRecord &processor);
  void release_software_interrupt(ProcessorRecord &processor);
  // A vector catch written while a run holds the vector: the user's catch
  // it keeps for the run's end, the catch written for the rest of the run.
  uint64_t catch_written_in_run(uint64_t user_catch);
  bool exit_called(ProcessorRecord &processor);
  // The code address a position names: its assembly line's, or the first
  // statement of its source line (counted from 0) in its image's file.
  bool address_of_position(CDBE_Position *position, uint32_t &address);
  // Fills a position with where an address lies: image, file, source line
  // and assembly line.  The line records it names are kept in `lines` (the
  // processor's per-stop records when none is given); the image is the one
  // holding the address unless one is given (an image being loaded).
  void place(CDBE_Position &position, ProcessorRecord &processor, uint32_t address,
             std::vector<std::unique_ptr<CDBE_Line>> *lines = nullptr, ImageRecord *in_image = nullptr);
  ImageRecord *image_holding(uint32_t address);
  // The text of a line of an image's source file (empty when it cannot be
  // read), from the files read since the thread's positions were last made.
  std::string line_text(ImageRecord &image, const std::string &file, int32_t line);

  // ---- events (engine_events.cpp)
  // Raises an event whose handler the engine waits for (serving the jobs
  // callers wait for meanwhile); the container is destroyed after it.
  void raise(EngineEvent event, CDBE_Error *error, CDBEC_Event *container);
  void raise_from_toolbox(EngineEvent event, CDBE_Error *error, CDBEC_Event *container);
  CDBE_Error *make_error(const Outcome &outcome);
  // What the toolbox and the target print: during a run handed on at once
  // as the output of the running thread, which its host takes without
  // holding the engine; otherwise (a job's, one served in a pause of a run
  // too) kept until the job that printed it has ended, and then raised as
  // console output the engine waits for while it serves the jobs callers
  // wait for, so that no caller waiting for its job is waited for in turn.
  void console_output(const std::string &text);
  void raise_kept_output();
  bool console_input(std::string &line);
  // A console request the host may read after its handler has returned
  // (it posts it on): kept until an event raised after it has been handled.
  struct HeldRequest {
    std::unique_ptr<CDBEC_IORequest> request;
    std::vector<char> buffer;
    unsigned long serial;  // in the order they were made
  };
  CDBEC_IORequest *held_request(int kind, const std::string &text);

  std::function<CDBEX_EventSink *()> sink_;
  EngineConsole console_;
  bool in_run_ = false;      // a run is under way on the engine thread
  std::string kept_output_;  // output printed by the job under way (engine thread)
  // The lines of the source files the positions' lines were read from, by
  // table and file; read again at each stop (engine thread).
  std::map<std::pair<Dbg_SymTable *, std::string>, std::vector<std::string>> line_texts_;
  bool output_raise_queued_ = false;
  std::deque<HeldRequest> held_requests_;  // engine thread
  unsigned long next_held_serial_ = 0;
  Session session_;
  EngineThread thread_;

  // The current environment's options (SetEnvironment) and the connection.
  std::unique_ptr<CDBE_Environment> options_;
  CDBE_Environment *connection_ = nullptr;
  CDBE_Target *target_ = nullptr;
  CDBE_GlobalOptions *global_options_ = nullptr;
  std::vector<std::unique_ptr<ProcessorRecord>> processors_;
  std::vector<std::unique_ptr<ImageRecord>> images_;
  // Everything handed out that the caller hands back.
  std::unordered_set<CQuillet *> items_;
  std::unordered_map<CDBE_Value *, ValueRecord> values_;
  std::unordered_map<CDBE_BreakPoint *, BreakRecord> breakpoints_;
  std::unordered_map<CDBE_WatchPoint *, WatchRecord> watchpoints_;
  std::unordered_map<CDBE_Interleave *, InterleaveRecord> interleaves_;
  // Files opened by their host path that no loaded image names (a text to
  // read, of no image): each file object with its record.
  std::unordered_map<CDBE_File *, LooseFile> loose_files_;
  std::vector<CQuillet *> causes_;        // the stop causes the engine made for the last stop
  unsigned stops_ = 0;                    // stops so far: the generation of the change marks
  std::atomic<bool> stop_asked_{false};   // the run under way asked to stop (by Stop or to pause)
  std::atomic<bool> pause_asked_{false};  // a caller's job waits for the run to pause
  std::atomic<bool> user_stop_{false};    // Stop called during the run under way: nothing undoes it
  std::atomic<bool> closing_{false};      // the engine ends: no run begins
  bool pausing_ = false;                  // the run's jobs are being served (engine thread)
  // The run's hold of the software-interrupt vector (engine thread): the
  // run catches it whether or not the user does; `user` is the user's catch.
  struct RunCatch {
    bool active = false;  // the run manages the catch
    bool held = false;    // the run added the vector to the user's catch
    uint64_t user = 0;
  };
  RunCatch run_catch_;
};

}  // namespace engine_control

#endif
