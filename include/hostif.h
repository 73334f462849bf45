/* The host interface (HostIF): the 12-word record of console entry points and
 * their handle words that a debug controller hands to every agent and module
 * open.  Targets, models and the toolbox print through it. */
#ifndef QOR_HOSTIF_H
#define QOR_HOSTIF_H

#include <assert.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Word 0: formatted text, called with the word-2 handle, a format and its arguments. */
typedef void HostIF_PrintProc(void *handle, const char *format, va_list args);
/* Word 1: pause after an error message, called with the word-2 handle. */
typedef void HostIF_PauseProc(void *handle);
/* Word 3: write one character, called with the word-7 handle. */
typedef void HostIF_WriteCharProc(void *handle, int character);
/* Word 4: read one character, called with the word-7 handle. */
typedef int HostIF_ReadCharProc(void *handle);
/* Word 5: write a text of the given length (no terminator counted), word-7 handle. */
typedef int HostIF_WriteTextProc(void *handle, const char *text, int length);
/* Word 6: read a line into a buffer of the given length, word-7 handle. */
typedef char *HostIF_ReadLineProc(void *handle, char *buffer, int length);
/* Word 8: reset, called with the word-9 handle. */
typedef void HostIF_ResetProc(void *handle);
/* Word 10: a client-defined call with two argument words, word-11 handle.  The
 * words are pointer-sized, so that either may carry a pointer. */
typedef int HostIF_ClientCallProc(void *handle, uintptr_t value1, uintptr_t value2);

typedef struct HostIF {
  HostIF_PrintProc *print;            /* word 0 */
  HostIF_PauseProc *pause;            /* word 1 */
  void *print_handle;                 /* word 2: handle of words 0 and 1 */
  HostIF_WriteCharProc *write_char;   /* word 3 */
  HostIF_ReadCharProc *read_char;     /* word 4 */
  HostIF_WriteTextProc *write_text;   /* word 5 */
  HostIF_ReadLineProc *read_line;     /* word 6 */
  void *console_handle;               /* word 7: handle of words 3 to 6 */
  HostIF_ResetProc *reset;            /* word 8 */
  void *reset_handle;                 /* word 9: handle of word 8 */
  HostIF_ClientCallProc *client_call; /* word 10 */
  void *client_call_handle;           /* word 11: handle of word 10 */
} HostIF;

/* The record is twelve pointer-sized words: 48 bytes in the 32-bit
 * configuration, 96 in the 64-bit one. */
static_assert(sizeof(HostIF) == (sizeof(void *) == 4 ? 48 : 96), "HostIF is 12 words");
static_assert(offsetof(HostIF, pause) == 1 * sizeof(void *), "HostIF.pause is word 1");
static_assert(offsetof(HostIF, print_handle) == 2 * sizeof(void *), "HostIF.print_handle is word 2");
static_assert(offsetof(HostIF, write_char) == 3 * sizeof(void *), "HostIF.write_char is word 3");
static_assert(offsetof(HostIF, read_char) == 4 * sizeof(void *), "HostIF.read_char is word 4");
static_assert(offsetof(HostIF, write_text) == 5 * sizeof(void *), "HostIF.write_text is word 5");
static_assert(offsetof(HostIF, read_line) == 6 * sizeof(void *), "HostIF.read_line is word 6");
static_assert(offsetof(HostIF, console_handle) == 7 * sizeof(void *), "HostIF.console_handle is word 7");
static_assert(offsetof(HostIF, reset) == 8 * sizeof(void *), "HostIF.reset is word 8");
static_assert(offsetof(HostIF, reset_handle) == 9 * sizeof(void *), "HostIF.reset_handle is word 9");
static_assert(offsetof(HostIF, client_call) == 10 * sizeof(void *), "HostIF.client_call is word 10");
static_assert(offsetof(HostIF, client_call_handle) == 11 * sizeof(void *), "HostIF.client_call_handle is word 11");

#ifdef __cplusplus
}
#endif

#endif
