// Program images for the breakpoint and watchpoint tests: a small assembled
// program with the DWARF 2 lines of its line marks, one procedure and an
// int global, written as an ELF file and read into a session's symbols.
#ifndef TOLVA_POINTS_IMAGES_H
#define TOLVA_POINTS_IMAGES_H

#include <stdint.h>

#include <string>

struct DbgProcessorState;
struct Dbg_SymTable;

struct ProgramImage {
  std::string source;     // assembly, with .line marks of "p.c"
  std::string procedure;  // described from its label to the end of .text
  std::string global;     // an int global at global_address, or empty
  uint32_t global_address = 0;
};

// Builds the image and writes it beside the test as `file_name`: false after
// a failure that the test is told of.  The entry is the start of .text.
bool write_program(const std::string &file_name, const ProgramImage &program);
// Writes the image, reads its symbols (without loading it) and removes the
// file: the table, or null after a failure that the test is told of.
Dbg_SymTable *read_program(DbgProcessorState *state, const std::string &file_name, const ProgramImage &program);

#endif
