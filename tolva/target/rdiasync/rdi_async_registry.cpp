// The process-wide registry of the threads that may call a converter (thread
// id to converter, for the clients and the workers), and each converter's
// table of module handles to the modules' own vectors.
#include <stdlib.h>

#include "rdi_async_internal.h"

namespace {

// Lets code find its converter from the calling thread alone, and a module's vector from its
// handle, through integer-keyed hash tables. rdiasync_registry_use makes the thread table and must
// succeed before rdiasync_register_thread can; the release that matches the last use frees it. The
// registry functions touch that table under one shared lock, while each handle table hangs on its
// converter.
enum { ThreadBuckets = 37 };

// The lock is made once and kept while the library is loaded (another thread
// may be about to take it when the last converter goes).
struct Registry {
  HostLock *lock = lock_new();
  int uses = 0;
  ihash_table *threads = nullptr;
  ~Registry() {
    ihash_free(threads);
    lock_free(lock);
  }
};

Registry &registry() {
  // Built at the first call; the language makes that safe when several threads arrive together.
  static Registry the_registry;
  return the_registry;
}

// Keeps the low 32 bits, so in a 64-bit process 0x100002000 and 0x2000 share the key 0x2000. The
// chains compare the full handle to tell them apart.
int32_t key_of(const void *handle) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(handle))); }

bool set_or_insert(ihash_table *table, int32_t key, void *value) {
  return ihash_set(table, key, value) != 0 || ihash_insert(table, key, value) != 0;
}

}  // namespace

void rdiasync_registry_lock() { lock_enter(registry().lock); }
void rdiasync_registry_unlock() { lock_leave(registry().lock); }

bool rdiasync_registry_use() {
  Registry &r = registry();
  if (!r.lock) return false;
  lock_enter(r.lock);
  if (!r.threads) r.threads = ihash_new(ThreadBuckets);
  bool ok = r.threads != nullptr;
  // Counted only on success, so a failed use must not be followed by a release.
  if (ok) r.uses++;
  lock_leave(r.lock);
  return ok;
}

void rdiasync_registry_release() {
  Registry &r = registry();
  lock_enter(r.lock);
  if (r.uses > 0 && --r.uses == 0 && r.threads) {
    ihash_free(r.threads);
    r.threads = nullptr;
  }
  lock_leave(r.lock);
}

bool rdiasync_register_thread(uint32_t thread, RDIAsyncConverter *converter) {
  Registry &r = registry();
  lock_enter(r.lock);
  // Fails when no use is outstanding, because there is then no table.
  bool ok = r.threads && set_or_insert(r.threads, int32_t(thread), converter);
  lock_leave(r.lock);
  return ok;
}

void rdiasync_forget_thread(uint32_t thread) {
  Registry &r = registry();
  lock_enter(r.lock);
  if (r.threads) ihash_remove(r.threads, int32_t(thread));
  lock_leave(r.lock);
}

RDIAsyncConverter *rdiasync_current() {
  Registry &r = registry();
  if (!r.lock) return nullptr;
  lock_enter(r.lock);
  RDIAsyncConverter *converter =
      r.threads ? static_cast<RDIAsyncConverter *>(ihash_lookup(r.threads, int32_t(thread_current_id()))) : nullptr;
  lock_leave(r.lock);
  return converter;
}

bool rdiasync_enter_handle(RDIAsyncConverter *converter, void *handle, const RDI_ProcVec *vector) {
  if (!converter->handles) return false;
  RDIAsyncHandle *chain = static_cast<RDIAsyncHandle *>(ihash_lookup(converter->handles, key_of(handle)));
  // A handle entered before gets its new vector in place, so a chain holds it once.
  for (RDIAsyncHandle *each = chain; each; each = each->next)
    if (each->handle == handle) {
      each->vector = vector;
      return true;
    }
  RDIAsyncHandle *entry = static_cast<RDIAsyncHandle *>(calloc(1, sizeof(RDIAsyncHandle)));
  if (!entry) return false;
  // The new entry goes in front and replaces the stored chain head. If storing fails the old chain
  // is untouched, and only the entry has to be freed.
  entry->next = chain;
  entry->handle = handle;
  entry->vector = vector;
  if (!set_or_insert(converter->handles, key_of(handle), entry)) {
    free(entry);
    return false;
  }
  return true;
}

const RDI_ProcVec *rdiasync_handle_vector(RDIAsyncConverter *converter, void *handle) {
  // A null answer makes dispatch use the target's vector.
  if (!converter->handles || !handle) return nullptr;
  for (auto *each = static_cast<RDIAsyncHandle *>(ihash_lookup(converter->handles, key_of(handle))); each;
       each = each->next)
    if (each->handle == handle) return each->vector;
  return nullptr;
}

void rdiasync_free_handles(RDIAsyncConverter *converter) {
  if (!converter->handles) return;
  ihash_iter iter;
  int32_t key = 0;
  void *value = nullptr;
  ihash_first(converter->handles, &iter);
  while (iter.node) {  // ihash_next answers 0 as it hands over the last entry
    ihash_next(&iter, &key, &value);
    for (auto *each = static_cast<RDIAsyncHandle *>(value); each;) {
      RDIAsyncHandle *next = each->next;
      free(each);
      each = next;
    }
  }
  ihash_free(converter->handles);
  converter->handles = nullptr;
}
