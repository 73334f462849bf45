// Host services of the toolbox: file status and times, threads with their
// registry, recursive locks, manual-reset events, and the code page's lead bytes.
#ifndef QOR_HOST_SERVICES_H
#define QOR_HOST_SERVICES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- File status and time (results from the runtime library's file status) ---- */

enum {
  Host_PathMissing = 0,
  Host_PathFile = 2,     /* an existing path that is not a directory */
  Host_PathDirectory = 4 /* a directory, or a bare drive name that cannot be read */
};

/* Modification time in seconds since 1970, the change time when the
 * modification time is 0; -1 when the status cannot be read. */
int64_t host_file_mtime(const char *path);
/* Size in bytes; -1 when the status cannot be read. */
int64_t host_file_size(const char *path);
int host_path_kind(const char *path);
/* Sets the access and modification time; 1, or -1 on failure. */
int host_set_file_time(const char *path, int64_t time);
/* The current time in seconds since 1970. */
int64_t host_time(void);
/* Whether the stream's descriptor is a terminal. */
int host_isatty(FILE *stream);
/* The plain modification time, the owner and group numbers and the 16-bit
 * mode of a path; -1 when the status cannot be read. */
int64_t host_file_modified(const char *path);
int32_t host_file_owner(const char *path);
int32_t host_file_group(const char *path);
int32_t host_file_mode(const char *path);

/* ---- Read-only views of open files ----
 * A view shows bytes of a file in place, from the host's file cache, so that
 * reading them takes no fresh memory of the process (on some hosts the first
 * touch of each fresh page is slow).  A view lasts until it is closed, also
 * when the stream is closed before; its bytes must not be written.  Builds
 * under the address sanitizer make no views: their callers read heap copies,
 * whose ends the sanitizer guards. */

typedef struct HostFileView {
  const uint8_t *bytes; /* the first byte asked for */
  void *base;           /* where the mapping starts (at or before bytes) */
  size_t mapped;        /* bytes mapped from base */
} HostFileView;

/* Maps `length` bytes of the stream's file from `offset`, which the caller has
 * checked lie inside the file; 1 with the view filled, 0 (view cleared) when
 * the host cannot map them, and the caller reads them instead. */
int host_file_view_open(FILE *stream, uint64_t offset, size_t length, HostFileView *view);
/* Unmaps a view that host_file_view_open filled, and clears it; a cleared
 * view is left alone. */
void host_file_view_close(HostFileView *view);

/* ---- Threads ----
 * Every thread made here is recorded in the thread registry (thread id to
 * handle) before it can run, and leaves it when it ends. */

typedef void ThreadFunction(void *argument);

/* Answers of thread_kill. */
enum {
  Thread_KillFailed = 0,    /* not a registered thread, or it could not be ended */
  Thread_KillEnded = 1,     /* the thread ended by itself within the wait */
  Thread_KillTerminated = 2 /* the thread was still running and was terminated */
};

/* Starts function(argument) on a new thread (stack_size 0: the host's
 * default); returns the thread id, 0 when it could not be started. */
uint32_t thread_create(size_t stack_size, ThreadFunction *function, void *argument);
/* Removes the calling thread from the registry and ends it with exit code 0. */
void thread_exit(void);
/* Ends a registered thread.  The owner asks the thread to stop in its own way
 * first; thread_kill then waits up to wait_ms (Host_WaitForever allowed) for
 * it to end, and terminates it only when it is still running after that.
 * The registry entry is removed and the handle closed either way.  A thread
 * cannot kill itself (it uses thread_exit).  Returns a THREAD_KILL_ answer. */
int thread_kill(uint32_t thread_id, uint32_t wait_ms);

/* The id of the calling thread, as thread_create gives ids. */
uint32_t thread_current_id(void);
/* Pauses the calling thread for at least `ms` milliseconds. */
void host_sleep(uint32_t ms);
/* The processor time the process has used so far (user and system, every
 * thread), in seconds; 0 when the host cannot tell. */
double host_process_cpu_seconds(void);
/* The process's page faults so far and the bytes of memory it holds resident,
 * for the benchmark programs' account of the memory a piece of work touched;
 * each 0 where the host does not tell it. */
void host_process_memory(uint64_t *page_faults, uint64_t *resident_bytes);

/* ---- Guarded calls ---- */

/* Answers of host_call_guarded. */
enum { Host_CallReturned = 0, Host_CallFaulted = 1 };

/* Calls function(argument) and reports whether it returned or was ended by a
 * structured exception of error severity raised on the calling thread inside
 * it (an access violation, say; a stack overflow excepted), from which the
 * call is abandoned: the frames inside it are left without unwinding.  Where
 * the host has no structured exceptions (POSIX), the call is not guarded and
 * a fault ends the program as it would without it.  Language exceptions pass
 * through to the caller either way. */
int host_call_guarded(void (*function)(void *), void *argument);

/* ---- Locks: recursive for the owning thread, with a nesting count ---- */

typedef struct HostLock HostLock;

/* A new lock, NULL when memory runs out. */
HostLock *lock_new(void);
void lock_free(HostLock *lock);
/* Enters the lock; returns the nesting count after the increment (-1 for NULL). */
int lock_enter(HostLock *lock);
/* Returns the nesting count after the decrement, counted while the lock is
 * still held, and leaves the lock (-1 for NULL). */
int lock_leave(HostLock *lock);

/* ---- Manual-reset events and handles ---- */

typedef void *host_event;

enum { Host_WaitForever = 0xFFFFFFFFu };

/* A manual-reset event, signalled when initial_state is 1; NULL on failure. */
host_event event_new(int initial_state);
/* Signal or clear the event; the host's result (nonzero on success). */
int event_set(host_event event);
int event_reset(host_event event);
/* 0 when the object was signalled, 1 on time-out or failure. */
int event_wait(void *handle, uint32_t timeout_ms);
/* Closes an event handle; the host's result (nonzero on success). */
int handle_close(void *handle);

/* ---- Code page ---- */

/* Fills width[b] with 2 for each lead byte of the system's ANSI code page
 * and 1 for every other byte. */
void host_ansi_lead_bytes(unsigned char width[256]);

#ifdef __cplusplus
}
#endif

#endif
