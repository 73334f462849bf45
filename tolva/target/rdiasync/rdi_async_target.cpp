// The worker-side procedures of the asynchronous converter: each makes its
// call on the vector the request is routed to; the opens hand the target a
// relay of the controller's host interface and learn whether the target
// takes calls while it runs; the Info codes the converter answers or
// changes; and the converter's own error texts.
#include <string.h>

#include "rdi_async_internal.h"
#include "rdi_info.h"

namespace {

// Unpacks the argument words of a request into typed parameters and makes the call on the vector
// that dispatch picked. dispatch reaches these procedures through kRDIAsyncDispatch, indexed by
// the request's call number. The plain ones forward the words and answer RDIAsync_NotOffered when
// the vector lacks the entry. The opens also set target_allows_calls, which later decides what
// rdiasync_service_one may run, and info enters module handles that steer the routing of later
// requests. The position of each argument word is a contract with the code that fills the request.
enum : unsigned {
  InfoTarget = 0,
  InfoModules = 28,
  InfoRefuseInput = 43,
  InfoAllowed = 50,
  InfoCapability = 51,
  InfoErrorKind = 58
};
// The two Async bits are added to the target's Info 0 word by the converter. The mask keeps bits 0
// to 10 and bit 16, so it drops both of them as well as the NotSelectable bit.
enum : uint32_t {
  CapabilityNotSelectable = 0x80000,
  CapabilityAsyncSelectable = 0x400000,
  CapabilityAsyncOther = 0x800000,
  CapabilityMask = 0x107FF
};

constexpr char kBanner[] = "Qor RDI 1.5.1 -> ASYNC RDI Protocol Converter Kva v1.2 [Build number 848].\n";

// Argument words carry addresses in the submitter's memory. Nothing is copied on the way, so the
// target reads and writes the caller's own variables.
template <typename T>
T *pointer(uintptr_t word) {
  return reinterpret_cast<T *>(word);
}

// Copies bytes, so the address need not be aligned. A zero address reads as 0, which callers must
// tell apart from a stored 0 by testing the address themselves.
uint32_t word_at(uintptr_t address) {
  uint32_t word = 0;
  if (address) memcpy(&word, pointer<void>(address), sizeof word);
  return word;
}
// A zero address is ignored, so an optional output needs no test at the call.
void store_word(uintptr_t address, uint32_t word) {
  if (address) memcpy(pointer<void>(address), &word, sizeof word);
}

// Asks the target's Info 50 for a handle while the flag is clear.
void probe_allowed_calls(RDIAsyncConverter *converter, const RDI_ProcVec *vector, void *handle) {
  // Once set, the flag stays set and later opens skip the question.
  if (converter->target_allows_calls || !vector || !vector->info) return;
  void *answer = nullptr;
  // Only the result code counts; the answer variable just gives the target somewhere to write.
  if (vector->info(handle, InfoAllowed, &answer, nullptr) != RDIAsync_NotOffered) converter->target_allows_calls = 1;
}

// Several codes besides 0 count as an open agent. For any other code open_agent does not read the
// handle, which the target may not have stored.
bool open_succeeded(int result) {
  switch (result) {
    case 0:
    case 168:
    case 169:
    case 170:
    case 240:
    case 241:
    case 242: return true;
    default: return false;
  }
}

int open_agent(RDIAsyncConverter *converter, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->open_agent) return RDIAsync_NotOffered;
  const HostIF *controller = pointer<const HostIF>(r->arguments[3]);
  // Null when the controller gave no interface or no relay could be made; the target is then
  // opened without one.
  const HostIF *relay = controller ? rdiasync_relay(converter, controller) : nullptr;
  auto *handle_out = pointer<RDI_AgentHandle>(r->arguments[0]);
  int result = vector->open_agent(handle_out, unsigned(r->arguments[1]), pointer<ToolConf>(r->arguments[2]), relay,
                                  pointer<void>(r->arguments[4]));
  // Goes through the relay, so it reaches the controller's write_text and is followed by a service
  // pass. The length leaves out the terminating zero.
  if (relay && relay->write_text) relay->write_text(relay->console_handle, kBanner, int(sizeof kBanner - 1));
  if (open_succeeded(result) && handle_out) probe_allowed_calls(converter, vector, *handle_out);
  return result;
}

int close_agent(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  return vector && vector->close_agent ? vector->close_agent(pointer<void>(r->arguments[0])) : RDIAsync_NotOffered;
}

// Works on an existing handle in word 0, where open_agent has the address that receives a new one.
int open(RDIAsyncConverter *converter, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->open) return RDIAsync_NotOffered;
  const HostIF *controller = pointer<const HostIF>(r->arguments[3]);
  const HostIF *relay = controller ? rdiasync_relay(converter, controller) : nullptr;
  int result = vector->open(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]),
                            pointer<ToolConf>(r->arguments[2]), relay, pointer<void>(r->arguments[4]));
  // Gives a target that turned the question down for its agent handle a second chance with this
  // handle; nothing is asked if the flag is already set.
  probe_allowed_calls(converter, vector, pointer<void>(r->arguments[0]));
  return result;
}

int close(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  return vector && vector->close ? vector->close(pointer<void>(r->arguments[0])) : RDIAsync_NotOffered;
}

int read(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->read) return RDIAsync_NotOffered;
  // Word 1 is the 32-bit target address and word 2 the caller's buffer; write has these two the
  // other way round.
  return vector->read(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]), pointer<void>(r->arguments[2]),
                      pointer<uint32_t>(r->arguments[3]), unsigned(r->arguments[4]));
}

int write(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->write) return RDIAsync_NotOffered;
  return vector->write(pointer<void>(r->arguments[0]), pointer<const void>(r->arguments[1]),
                       uint32_t(r->arguments[2]), pointer<uint32_t>(r->arguments[3]), unsigned(r->arguments[4]));
}

int cpu_read(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->cpu_read) return RDIAsync_NotOffered;
  return vector->cpu_read(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]), uint32_t(r->arguments[2]),
                          pointer<uint32_t>(r->arguments[3]));
}

int cpu_write(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->cpu_write) return RDIAsync_NotOffered;
  return vector->cpu_write(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]), uint32_t(r->arguments[2]),
                           pointer<const uint32_t>(r->arguments[3]));
}

int cp_read(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->cp_read) return RDIAsync_NotOffered;
  return vector->cp_read(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]), uint32_t(r->arguments[2]),
                         pointer<uint32_t>(r->arguments[3]));
}

int cp_write(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->cp_write) return RDIAsync_NotOffered;
  return vector->cp_write(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]), uint32_t(r->arguments[2]),
                          pointer<const uint32_t>(r->arguments[3]));
}

int set_break(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->set_break) return RDIAsync_NotOffered;
  // Word 5 is the address that receives the point handle, whereas clear_break takes the handle
  // itself in word 1.
  return vector->set_break(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]), unsigned(r->arguments[2]),
                           uint32_t(r->arguments[3]), pointer<void>(r->arguments[4]),
                           pointer<RDI_PointHandle>(r->arguments[5]));
}

int clear_break(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->clear_break) return RDIAsync_NotOffered;
  return vector->clear_break(pointer<void>(r->arguments[0]), RDI_PointHandle(r->arguments[1]));
}

int set_watch(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->set_watch) return RDIAsync_NotOffered;
  // One word more than set_break comes before the output, so the point handle goes through word 6
  // instead of 5.
  return vector->set_watch(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]), unsigned(r->arguments[2]),
                           unsigned(r->arguments[3]), uint32_t(r->arguments[4]), pointer<void>(r->arguments[5]),
                           pointer<RDI_PointHandle>(r->arguments[6]));
}

int clear_watch(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->clear_watch) return RDIAsync_NotOffered;
  return vector->clear_watch(pointer<void>(r->arguments[0]), RDI_PointHandle(r->arguments[1]));
}

int execute(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->execute) return RDIAsync_NotOffered;
  // run_detached reads words 1 and 3 again for its notifications, so their positions must agree
  // with it.
  return vector->execute(pointer<void>(r->arguments[0]), pointer<RDI_ModuleHandle>(r->arguments[1]),
                         unsigned(r->arguments[2]), pointer<RDI_PointHandle>(r->arguments[3]));
}

int step(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->step) return RDIAsync_NotOffered;
  // The extra word 3 moves the point handle's address to word 4, the position run_detached uses
  // for a Step.
  return vector->step(pointer<void>(r->arguments[0]), pointer<RDI_ModuleHandle>(r->arguments[1]),
                      unsigned(r->arguments[2]), unsigned(r->arguments[3]),
                      pointer<RDI_PointHandle>(r->arguments[4]));
}

// Passes an Info code on unchanged; the cases of info add their own work before or after it.
int target_info(const RDI_ProcVec *vector, void *handle, unsigned code, uintptr_t first, uintptr_t second) {
  if (!vector || !vector->info) return RDIAsync_NotOffered;
  return vector->info(handle, code, pointer<void>(first), pointer<void>(second));
}

// Words 2 and 3 mean something different for each code: an address to read, an address to fill, or
// a procedure and its argument. Codes without a case go to the target as they came.
int info(RDIAsyncConverter *converter, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  void *handle = pointer<void>(r->arguments[0]);
  unsigned code = unsigned(r->arguments[1]);
  uintptr_t first = r->arguments[2], second = r->arguments[3];
  switch (code) {
    case InfoTarget: {
      int result = target_info(vector, handle, code, first, second);
      if (first) {
        uint32_t capabilities = word_at(first);
        // Tells the controller which kind of asynchronous target it has, chosen by the target's
        // own bit: 0x80001 becomes 0x480001, while 0x1 becomes 0x800001.
        capabilities |= (capabilities & CapabilityNotSelectable) ? CapabilityAsyncSelectable : CapabilityAsyncOther;
        store_word(first, capabilities);
      }
      return result;
    }
    case InfoModules: {
      // Read before the call, because the target overwrites the same word with its count. A room
      // of 0 asks for no entries, so none are looked at.
      uint32_t room = word_at(first);
      int result = target_info(vector, handle, code, first, second);
      if (room != 0 && first && second) {
        uint32_t count = word_at(first);
        // The target may report more modules than the array holds: with room for 8 and an answer
        // of 12, only 8 entries are visited.
        if (count > room) count = room;
        RDIModuleEntry *entries = pointer<RDIModuleEntry>(second);
        for (uint32_t i = 0; i < count; ++i) {
          // A module without a vector of its own is left alone, and its calls fall back to the
          // target's vector.
          if (!entries[i].rdi) continue;
          // The module is then called through "RDI151ASYNC", which routes
          // its handle to its own vector.
          if (rdiasync_enter_handle(converter, entries[i].handle, entries[i].rdi)) entries[i].rdi = nullptr;
        }
      }
      return result;
    }
    // read_input clears this flag again when the next input call begins.
    case InfoRefuseInput: converter->input_refused = 1; return target_info(vector, handle, code, first, second);
    case InfoAllowed: {
      int result = target_info(vector, handle, code, first, second);
      // The target has no vector to offer, so one is built in the converter with just a name and
      // the info entry; the other entries stay zero.
      if (result == RDIAsync_NotOffered) {
        memset(&converter->allowed, 0, sizeof converter->allowed);
        memcpy(converter->allowed.name, "ALLOWED", 8);
        if (converter->target) {
          memcpy(converter->allowed.name, converter->target->name, sizeof converter->allowed.name);
          // This is the target's own entry, so a call through the answered vector goes straight to
          // the target and not through the queue.
          converter->allowed.info = converter->target->info;
        }
        if (first) {
          const RDI_ProcVec *answer = &converter->allowed;
          // Stores the address of the converter's vector, not a copy, so the answer is valid only
          // as long as the converter is.
          memcpy(pointer<void>(first), &answer, sizeof answer);
        }
      }
      return result;
    }
    case InfoCapability: {
      int result = target_info(vector, handle, code, first, second);
      // The converter answers for itself only when the target does not know the code.
      if (result != RDIAsync_NotOffered) return result;
      uint32_t which = word_at(first);
      // Testing the address as well keeps a missing selector, which also reads as 0, from passing
      // for selector 0.
      if (first && which == 0) {
        result = target_info(vector, handle, InfoTarget, second, 0);
        // Selector 0 is answered from the target's Info 0 word, cut down to the mask: 0x810005
        // becomes 0x10005.
        store_word(second, word_at(second) & CapabilityMask);
        return result;
      }
      if (first && which == 1) {
        store_word(second, 0);
        return 0;
      }
      return RDIAsync_Busy;
    }
    case InfoErrorKind:
      // This code is made by rdiasync_run and not by the target, so its kind is answered here;
      // other codes are the target's to classify.
      if (first && word_at(first) == uint32_t(RDIAsync_TargetException)) {
        store_word(second, 1);
        return 0;
      }
      return target_info(vector, handle, code, first, second);
    case RDIASyncInfo_SetNotifier:
      // Both words change under the lock, so run_detached cannot pair a new procedure with an old
      // argument. A run already started keeps the pair it copied.
      lock_enter(converter->lock);
      converter->notifier = reinterpret_cast<RDIASyncConv_NotifyProc *>(first);
      converter->notifier_argument = pointer<void>(second);
      lock_leave(converter->lock);
      return 0;
    // Answered here without a call to the target, whatever the vector offers.
    case RDIASyncInfo_Probe: return 0;
    default: return target_info(vector, handle, code, first, second);
  }
}

int point_inquiry(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->point_inquiry) return RDIAsync_NotOffered;
  return vector->point_inquiry(pointer<void>(r->arguments[0]), pointer<uint32_t>(r->arguments[1]),
                               unsigned(r->arguments[2]), unsigned(r->arguments[3]),
                               pointer<uint32_t>(r->arguments[4]));
}

int add_config(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->add_config) return RDIAsync_NotOffered;
  return vector->add_config(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]));
}

int load_config_data(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->load_config_data) return RDIAsync_NotOffered;
  return vector->load_config_data(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]),
                                  pointer<const char>(r->arguments[2]));
}

int select_config(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->select_config) return RDIAsync_NotOffered;
  return vector->select_config(pointer<void>(r->arguments[0]), unsigned(r->arguments[1]),
                               pointer<const char>(r->arguments[2]), unsigned(r->arguments[3]),
                               unsigned(r->arguments[4]), pointer<unsigned>(r->arguments[5]));
}

// The name lists: the result word carries the list's address, which does not
// fit the result in the 64-bit configuration, so it is stored through the
// request's spare argument word and the result is 0 or 254.
int driver_names(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  // A missing entry and a null list come out alike.
  const RDI_NameList *list =
      vector && vector->driver_names ? vector->driver_names(pointer<void>(r->arguments[0])) : nullptr;
  // Stored on failure too, so the caller finds null there and not a leftover word.
  r->arguments[RDIAsyncMaxArguments - 1] = reinterpret_cast<uintptr_t>(list);
  return list ? 0 : RDIAsync_NotOffered;
}

int cpu_names(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  const RDI_NameList *list =
      vector && vector->cpu_names ? vector->cpu_names(pointer<void>(r->arguments[0])) : nullptr;
  r->arguments[RDIAsyncMaxArguments - 1] = reinterpret_cast<uintptr_t>(list);
  return list ? 0 : RDIAsync_NotOffered;
}

// Answers the number of characters written. The converter's own codes are handled before the
// vector is looked at, so their texts are available even without a target.
int err_mess(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  char *buffer = pointer<char>(r->arguments[1]);
  int length = int(r->arguments[2]);
  int code = int(r->arguments[3]);
  const char *own = code == RDIAsync_Pending          ? "ASYNC RDI wrapper: RDI call was not properly synchronized."
                    : code == RDIAsync_NotInitialised ? "ASYNC RDI wrapper was not properly initialised."
                    : code == RDIAsync_TargetException
                        ? "ASYNC RDI wrapper caught unknown exception in target DLL. Target may not be debuggable."
                        : nullptr;
  if (!own) {
    if (!vector || !vector->err_mess) return 0;
    return vector->err_mess(pointer<void>(r->arguments[0]), buffer, length, code);
  }
  if (!buffer || length <= 0) return 0;
  int count = int(strlen(own));
  // A long text is cut: with a length of 10 the buffer gets "ASYNC RDI " and the answer is 10. No
  // terminating zero is stored then, so the caller must go by the count.
  if (count > length) count = length;
  memcpy(buffer, own, size_t(count));
  if (count < length) buffer[count] = '\0';  // not counted
  return count;
}

int load_agent(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->load_agent) return RDIAsync_NotOffered;
  // The buffer procedure in word 3 is handed over as it is, so the target calls it directly and
  // not through a relay.
  return vector->load_agent(pointer<void>(r->arguments[0]), uint32_t(r->arguments[1]), uint32_t(r->arguments[2]),
                            reinterpret_cast<RDI_GetBufferProc *>(r->arguments[3]), pointer<void>(r->arguments[4]));
}

int target_is_dead(RDIAsyncConverter *, const RDI_ProcVec *vector, RDIAsyncRequest *r) {
  if (!vector || !vector->target_is_dead) return RDIAsync_NotOffered;
  return vector->target_is_dead(pointer<void>(r->arguments[0]));
}

}  // namespace

// Positional: entry n serves call number n, so the order must follow the RDIEntry_ values. A wrong
// order would still compile, as the procedures share one signature, and would unpack the words of
// another call.
RDIAsyncDispatchProc *const kRDIAsyncDispatch[RDIEntry_Count] = {
    open_agent, close_agent,      open,          close,        read,      write,
    cpu_read,   cpu_write,        cp_read,       cp_write,     set_break, clear_break,
    set_watch,  clear_watch,      execute,       step,         info,      point_inquiry,
    add_config, load_config_data, select_config, driver_names, cpu_names, err_mess,
    load_agent, target_is_dead,
};
