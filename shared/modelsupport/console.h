// Console and log output through the host interface: plain and formatted
// writes, the pause after an error, and the word-wrapping writer that keeps the
// console column in the shared configuration tree.  Model libraries carry these too.
#ifndef QOR_MODELSUPPORT_CONSOLE_H
#define QOR_MODELSUPPORT_CONSOLE_H

#include <stdarg.h>

#include "hostif.h"
#include "toolconf.h"

enum {
  Skiv_ConsoleBufferSize = 2048,  // Skiv_ConsolePrint: messages up to 2047 characters
  Skiv_WrapBufferSize = 1024,     // Skiv_ConsoleWrapPrintf
  Skiv_DefaultConsoleWidth = 80
};

// The host's formatted print (word 0 with the word-2 handle); standard output
// without a host interface.
void Skiv_HostPrintf(const HostIF *host, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Skiv_HostPrintv(const HostIF *host, const char *format, va_list args);
// Formats into the shared console buffer and writes it character by character
// (word 3 with the word-7 handle); standard output without a host interface.
void Skiv_ConsolePrint(const HostIF *host, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Skiv_ConsolePrintv(const HostIF *host, const char *format, va_list args);
// Writes a text as it stands, character by character.
void Skiv_ConsoleWrite(const HostIF *host, const char *text);
// The host's pause entry (word 1 with the word-2 handle).
void Skiv_HostPause(const HostIF *host);
// Skiv_ConsolePrint followed by the pause: how errors are shown.
void Skiv_ConsoleReport(const HostIF *host, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a 1024-byte buffer and writes it with Skiv_ConsoleWrapWrite.
void Skiv_ConsoleWrapPrintf(const HostIF *host, ToolConf *config, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes the text wrapped at the console width, continuing at the column kept
// in TARGET_CONSOLE_POS of the configuration's root, and keeps the new column there.
void Skiv_ConsoleWrapWrite(const HostIF *host, ToolConf *config, const char *text);
// Where the segment starting at `text` must break, given the column and the
// line width; the column is advanced over the characters scanned.
const char *Skiv_WrapBreak(const char *text, unsigned long *column, unsigned long width);

#endif
