// The Fiddock module kind: its set-up, the pc and instruction slots, the
// image-load procedure, the frame vector and the stepping vector (execution
// preparation and the classification of stops with the instruction
// conditions of breakpoints).
#include <stdlib.h>
#include <string.h>

#include "break_temp.h"
#include "breakpoints.h"
#include "dbg_errors.h"
#include "disasm.h"
#include "exec_control.h"
#include "fiddock_kind.h"
#include "kind_services.h"
#include "memory_access.h"
#include "other_kinds.h"
#include "point_instances.h"
#include "rdi_layer.h"
#include "step_vector.h"
#include "tolva/execution.h"
#include "tolva/target.h"
#include "watchpoints.h"

namespace {

// Fills a processor's operation slots for this kind, with the register cache in kind_data as the
// state they share. modkind_fiddock_setup allocates that cache before it installs any slot. A run
// passes through prepare_execute, which refreshes the cache and picks stepping or plain execution,
// and then classify_stop, which discards the cache, reads psr and pc again and decides whether the
// run ends. The two are tied by request_kind and single_step_pass, which the first sets and the
// second reads.
enum { RegisterClass = 8, InstructionBits = 32, StackRegister = 16 };
enum : uint32_t { EntryPsr = 5, PsrModeField = 0x7F, BreakMode = 1 };

uint32_t cached(DbgProcessorState *state, int word) { return fiddock_cache(state)->w[word]; }

int disassemble(DbgProcessorState *, uint32_t address, int, const uint8_t *code, size_t code_size, uint32_t *length,
                char *text, size_t text_size, DbgDisasmSymbolProc *, void *) {
  // An instruction is one 32-bit word, so fewer than four bytes are refused; the copy below allows
  // code at any alignment.
  if (!code || !length || !text || code_size < 4) return ErrMess_Internal;
  uint32_t word;
  memcpy(&word, code, sizeof word);
  *length = disasm_fiddock(word, address, text, text_size);
  return 0;
}

uint32_t current_pc(DbgProcessorState *state) { return cached(state, FidW_Pc); }
// This slot and the next two stand in for a stack the kind does not model: the sp reads as 0,
// setting it does nothing and no address counts as inside the stack.
uint32_t no_sp(DbgProcessorState *) { return 0; }
void no_set_sp(DbgProcessorState *, uint32_t) {}
int not_in_stack(DbgProcessorState *, uint32_t) { return 0; }
int register_class(int) { return RegisterClass; }
int instruction_size(DbgProcessorState *) { return InstructionBits; }

// ---- The image-load procedure (one registration serves every Fiddock) ----

void image_loaded(DbgProcessorState *state, void *, Dbg_SymTable *table) {
  if (!state || state->device_type != DbgDevice_Fiddock || !state->kind_data) return;
  const DbgKindServices *services = dbg_kind_services();
  DbgImageEntry image = {};
  if (!services->image_entry || services->image_entry(table, &image) != 0 || !image.has_entry) return;
  // The forced refresh comes first, because it would otherwise overwrite the psr and pc put into
  // the cache below.
  fiddock_refresh(state, 1);
  uint32_t *w = fiddock_cache(state)->w;
  w[FidW_Pc] = 0;
  w[FidW_Psr] = EntryPsr;
  uint32_t values[2] = {EntryPsr, 0};
  // Mask 6 has bits 1 and 2 set, the numbers of psr and pc, so the values go in that order: the
  // psr first, then pc 0.
  dbg_rdi_cpu_write(state, FidMode_Special, 6, values);
  if (services->set_current_environment) services->set_current_environment(state, 0);
}

// ---- The frame vector ----

bool cached_register(DbgProcessorState *state, int number, uint32_t *value) {
  // Register numbers 0 to 15 are the only ones held as general registers; the caller's value stays
  // untouched for others.
  if (number < 0 || number >= 16) return false;
  *value = cached(state, FidW_Registers + number);
  return true;
}

// Register 16 (the stack register it names has no value) leaves the output alone.
int read_core_register(DbgProcessorState *state, uint32_t *value, int number) {
  if (!value) return ErrMess_Internal;
  cached_register(state, number, value);
  return 0;
}

int sp_register_number(DbgProcessorState *) { return StackRegister; }

int write_frame_register(DbgProcessorState *state, Dbg_Environment *, int number, const void *value) {
  return state->ops.write_current_register(state, number, value);
}

// The frame is ignored: whichever one is asked for, the value is the cached current register.
// Nothing is refreshed here, and register 16 gives ErrMess_BadReg.
int read_frame_register(DbgProcessorState *state, Dbg_Environment *, int number, void *value) {
  uint32_t word = 0;
  if (!value) return ErrMess_Internal;
  if (!cached_register(state, number, &word)) return ErrMess_BadReg;
  memcpy(value, &word, sizeof word);
  return 0;
}

int read_frame_fp_register(DbgProcessorState *, Dbg_Environment *, int, void *) { return 0; }

int read_frame_register_as(DbgProcessorState *state, Dbg_Environment *frame, int number, int, void *value) {
  return read_frame_register(state, frame, number, value);
}

// A temporary break at the frame's return address, word-aligned.
int return_position(DbgProcessorState *state, Dbg_Environment *frame, DbgStepOutBreak *out) {
  const DbgKindServices *services = dbg_kind_services();
  if (!services->environment_frame || !services->set_temp_break) return ErrMess_NotAvailable;
  DbgEnvironmentFrame described = {};
  // The frame's description supplies the address; clearing its low two bits turns 0x1236 into
  // 0x1234.
  int result = services->environment_frame(frame, &described);
  if (result != 0) return result;
  return services->set_temp_break(state, described.address & ~3u, 0, out);
}

// ---- The stepping vector ----

void make_environment(DbgProcessorState *state) {
  // Uses the cached pc, so classify_stop refreshes the cache before it calls this.
  const auto set_environment = dbg_kind_services()->set_current_environment;
  if (set_environment) set_environment(state, current_pc(state));
}

// A point at the pc would stop the processor again before its instruction ran. So the point is
// lifted and the pass becomes a single step, even for a plain go; classify_stop puts the point
// back and the run can go on from there.
int prepare_execute(DbgProcessorState *state) {
  fiddock_refresh(state, 0);
  if (!Dbg_CanGo(state)) state->program_state = DbgState_Interrupted;
  DbgPointInstance *instance = nullptr;
  // The lookup is made only when the low seven bits of the psr equal 1. The psr of 5 set at image
  // load therefore finds no point.
  if ((cached(state, FidW_Psr) & PsrModeField) == BreakMode) instance = dbg_find_point_at(state, current_pc(state));
  if (state->exec.request_kind != DbgRequestKind_None) {
    if (instance) dbg_lift_point_for_step(state, instance);
    bool step_over = (state->exec.request_flags & (DbgRequest_Step | DbgRequest_SingleStep)) || instance;
    state->exec.single_step_pass = step_over ? 1 : 0;
    if (step_over) state->exec.request_kind = DbgRequestKind_Step;
  }
  return 0;
}

int finish_call(DbgProcessorState *state) { return state->program_state; }

// The next instruction follows the pc.
int predict_next_pc(DbgProcessorState *state, int, uint32_t *address, int *code_kind, int) {
  // Takes the next word in sequence and follows no branch: a cached pc of 0x40 gives 0x44. The
  // code kind is optional.
  if (!address) return ErrMess_Internal;
  *address = current_pc(state) + 4;
  if (code_kind) *code_kind = StepCode_Qor;
  return 0;
}

// The verdict on one stop, passed through the helpers below. The reason becomes program_state,
// while the flags say whether the run ends.
struct Stop {
  DbgProcessorState *state;
  uint32_t pc;
  int reason;
  bool decided = false;  // the reason is final
  bool stops = false;
};

// The one place that sets the two flags, together, so a decided stop is also one that ends the
// run.
void stop_with(Stop &s, int reason) {
  s.reason = reason;
  s.decided = s.stops = true;
}

// A count of 3 goes to 2, then 1, and the third finished step ends the run. A count of 0 never
// ends it, which lets a go that merely stepped off a breakpoint carry on.
void count_step(Stop &s) {
  DbgProcessorState *state = s.state;
  if (state->exec.request_count > 0 && --state->exec.request_count == 0) stop_with(s, DbgState_StepDone);
}

void judge_watches(Stop &s) {
  DbgControllerPoints &points = s.state->controller->points;
  if (points.software_watchpoints + points.hardware_watchpoints + points.special_watchpoints <= 0) return;
  int kind = 0;
  // Only a result of 2 ends the run, with the reason handed back in kind; any other leaves the
  // verdict open.
  if (dbg_judge_watch_hits(s.state, &kind) == 2) stop_with(s, kind);
}

// Handles a breakpoint stop that is still undecided. A point at the pc takes precedence over the
// step-out break, and a break that matches neither is an unknown one, unless this was a stepping
// pass, when it counts as a finished step.
void classify_breakpoint(Stop &s) {
  DbgProcessorState *state = s.state;
  if (DbgPointInstance *instance = dbg_find_point_at(state, s.pc)) {
    if (state->task) state->task->points.stop_instance = instance;
    uint32_t word = 0;
    bool counts = true;
    // With skip_conditional set, a breakpoint on an instruction whose condition fails does not
    // count. If the instruction cannot be read, the breakpoint counts.
    if (state->exec.skip_conditional && dbg_read_word(state, &word, s.pc) == 0)
      counts = fiddock_condition_holds(state, word) != 0;
    fiddock_refresh(state, 0);
    if (counts && dbg_judge_break_hit(state, instance, nullptr, 0)) stop_with(s, DbgState_Breakpoint);
    // A point that did not count must not swallow the step that landed on it.
    if (!s.decided && state->exec.single_step_pass) count_step(s);
    return;
  }
  const DbgStepOutBreak &step_out = state->exec.step_out_break;
  if (step_out.set && s.pc == step_out.address)
    stop_with(s, DbgState_StepDone);
  else if (!state->exec.single_step_pass)
    stop_with(s, DbgState_UnknownBreak);
  else
    count_step(s);
}

int classify_stop(DbgProcessorState *state, int stop_code, RDI_PointHandle point) {
  // The cache still describes the time before the run, so its valid marks go before anything is
  // read.
  fiddock_invalidate(state);
  uint32_t *w = fiddock_cache(state)->w;
  if (dbg_rdi_cpu_read(state, FidMode_Special, 6, &w[FidW_Psr]) == 0) w[FidW_PsrValid] = w[FidW_PcValid] = 1;

  Stop s;
  s.state = state;
  s.pc = w[FidW_Pc];
  DbgTask *task = state->task;
  // When the task's current state is another processor, this one is only refreshed and set to
  // Waiting; its request and any lifted point are left alone.
  if (!task || task->current_state != state) {
    if (!Dbg_CanGo(state)) state->program_state = DbgState_Interrupted;
    fiddock_refresh(state, 0);
    make_environment(state);
    state->program_state = DbgState_Waiting;
    return 0;
  }
  dbg_restore_step_point(state);
  // The code is translated with the knowledge of whether this pass was a step, which
  // prepare_execute may have chosen by itself.
  s.reason = dbg_stop_code_to_state(unsigned(stop_code), state->exec.request_kind == DbgRequestKind_Step);
  // A temporary break is recognised by its handle. Decided here, it skips classify_breakpoint,
  // which would report an unknown break or count a step.
  if (s.reason == DbgState_Breakpoint && !dbg_find_point_at(state, s.pc) &&
      dbgcpp_temp_break_set_with_handle(state, point))
    stop_with(s, DbgState_Breakpoint);
  switch (s.reason) {
    case DbgState_Breakpoint:
      if (!s.decided) classify_breakpoint(s);
      break;
    case DbgState_StepDone: count_step(s); break;
    case DbgState_Watchpoint:
      judge_watches(s);
      // A watchpoint stop ends the run even when no hit was judged to count; a stop without a
      // point handle is reported as external.
      if (!s.decided) stop_with(s, point == RDI_NoPointHandle ? DbgState_ExternalWatch : DbgState_Watchpoint);
      break;
    case DbgState_Interrupted: stop_with(s, DbgState_Interrupted); break;
    case DbgState_Waiting: break;
    default: stop_with(s, s.reason); break;
  }
  // A step or breakpoint that did not end the run may still have brought a watched change to
  // light.
  if (!s.decided && s.reason != DbgState_Waiting) judge_watches(s);
  // A request to stop replaces only an outcome that would have run on; a real stop keeps its
  // reason. The request is cleared either way, so it cannot end the next run.
  if (dbg_stop_requested(state)) {
    if (!s.stops) stop_with(s, DbgState_Interrupted);
    dbg_set_stop_requested(state, 0);
  }
  state->program_state = s.reason;
  if (s.stops) {
    fiddock_refresh(state, 0);
    make_environment(state);
    state->exec.request_kind = DbgRequestKind_None;
    state->exec.request_flags = 0;
  } else if (state->exec.request_kind != DbgRequestKind_None) {
    // The step chosen for this pass is undone but request_flags stay. With a step count of 2, the
    // first step leaves 1, and the next prepare_execute turns the kind back into a step because of
    // the flags.
    state->exec.request_kind = DbgRequestKind_Execute;
  }
  return s.reason == DbgState_Broken ? stop_code : 0;
}

// Set-up step 1: the cache, with the id, psr and pc read without the hook.
int allocate_cache(DbgProcessorState *state) {
  FiddockRegisterCache *cache = static_cast<FiddockRegisterCache *>(calloc(1, sizeof(FiddockRegisterCache)));
  if (!cache) return ErrMess_OutOfStore;
  state->kind_data = cache;
  state->kind_data_size = sizeof(FiddockRegisterCache);
  // Mask 7 takes id, psr and pc into words 0 to 2. Later refreshes of bank 0 read just psr and pc,
  // so the id comes from here.
  dbg_rdi_cpu_read_nohook(state, FidMode_Special, 7, cache->w);
  cache->w[FidW_BanksValid] = 1;
  cache->w[FidW_BanksWritten] = 0;
  return 0;
}

}  // namespace

int fiddock_install_frame_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.read_core_register = read_core_register;
  ops.sp_register_number = sp_register_number;
  ops.write_frame_register = write_frame_register;
  ops.read_frame_register = read_frame_register;
  ops.read_frame_fp_register = read_frame_fp_register;
  ops.read_frame_register_as = read_frame_register_as;
  ops.return_position = return_position;
  return 0;
}

int fiddock_install_stepping_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.prepare_execute = prepare_execute;
  ops.finish_call = finish_call;
  ops.classify_stop = classify_stop;
  ops.predict_next_pc = predict_next_pc;
  state->installed_vectors |= DbgVector_Stepping;
  return 0;
}

// The order matters: the cache comes before the slots that use it, and installed_vectors is zeroed
// before the installers add their bits. The first failure is returned and leaves the earlier steps
// in place.
int modkind_fiddock_setup(DbgProcessorState *state) {
  int result = allocate_cache(state);
  if (result != 0) return result;
  state->installed_vectors = 0;
  DbgOperationSlots &ops = state->ops;
  ops.disassemble = disassemble;
  ops.current_pc = current_pc;
  ops.current_sp = no_sp;
  ops.set_sp = no_set_sp;
  ops.in_live_stack = not_in_stack;
  ops.register_class = register_class;
  ops.instruction_size = instruction_size;
  disasm_add_cp_decoder(disasm_fiddock_cp);
  // One registration serves every Fiddock; the procedure acts on the processor that loaded the image.
  Dbg_RemoveOnImageLoad(state, image_loaded, nullptr);
  if ((result = Dbg_OnImageLoad(state, image_loaded, nullptr)) != 0) return result;
  if ((result = fiddock_install_register_vector(state)) != 0) return result;
  if ((result = fiddock_install_frame_vector(state)) != 0) return result;
  return fiddock_install_stepping_vector(state);
}
