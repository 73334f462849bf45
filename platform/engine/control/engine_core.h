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
  struct InterleaveRecord {
    ImageRecord *image = nullptr;
    std::string file;
    std::vector<engine::InterleavedRow> rows;
  };

  using Job = std::function<Outcome()>;

  // ---- dispatch and errors (engine_core.cpp)
  long finish(const Outcome &outcome);
  // Runs the job on the engine thread; one that may be served while a run
  // pauses asks the run under way to pause for it.
  Outcome run_on_engine(const Job &job, bool may_pause_run = false);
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
  // The pause hook (any thread): asks a pausable run under way to stop for
  // the callers' jobs.
  void pause_for_callers();
  // On the engine thread inside a run: serves the callers' jobs that wait,
  // as the target stands still; then whether the run just ended was only
  // such a pause, so that the run goes on.
  void serve_callers_in_run();
  bool paused_for_callers(const engine::StopFacts &stop);
  void free_causes();
  // ended: the program made its exit call (its thread is terminated).
  CDBEC_Exec *stop_event(ProcessorRecord &processor, const engine::StopFacts &stop, bool ended);
  bool catch_software_interrupt(ProcessorRecord &processor, bool &added, uint64_t &restore);
  void release_software_interrupt(ProcessorRecord &processor, uint64_t restore);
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

  // ---- events (engine_events.cpp)
  // Raises an event whose handler the engine waits for (serving the jobs
  // callers wait for meanwhile); the container is destroyed after it.
  void raise(EngineEvent event, CDBE_Error *error, CDBEC_Event *container);
  void raise_from_toolbox(EngineEvent event, CDBE_Error *error, CDBEC_Event *container);
  CDBE_Error *make_error(const Outcome &outcome);
  // What the toolbox and the target print: during a run handed on at once
  // as the output of the running thread, which its host takes without
  // holding the engine; otherwise kept until the job that printed it has
  // ended, and then raised as console output the engine waits for, so that
  // no caller waiting for its job is waited for in turn.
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
  bool in_run_ = false;      // a run's toolbox call is under way (engine thread)
  std::string kept_output_;  // output printed by the job under way (engine thread)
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
  std::vector<CQuillet *> causes_;       // the stop causes the engine made for the last stop
  unsigned stops_ = 0;                   // stops so far: the generation of the change marks
  std::atomic<int> runs_{0};             // runs under way: the state word of Stop and PollExecution
  std::atomic<bool> stop_asked_{false};  // the run under way asked to stop (by Stop or to pause)
  // A run that goes on until something stops it (Go, Run To) pauses for
  // the callers' jobs, then goes on: the jobs' callers do not wait for a
  // program that may never stop.
  std::atomic<bool> pausable_run_{false};  // such a run is under way
  std::atomic<bool> pause_asked_{false};   // a caller's job waits for the run to pause
  std::atomic<bool> user_stop_{false};     // Stop called during the run under way
  bool pausing_ = false;                   // the run's jobs are being served (engine thread)
};

}  // namespace engine_control

#endif
