// Target memory as the engine moves it: blocks read and written, filled
// with a value, and raw bytes loaded from a file of the host or dumped into
// one.
#ifndef ENGINE_MEMORY_FILES_H
#define ENGINE_MEMORY_FILES_H

#include <stdint.h>

#include <string>

#include "model_support.h"

namespace engine {

int read_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size, uint8_t *bytes);
int write_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size,
                 const uint8_t *bytes);
// Fills size bytes with a value of width 1, 2 or 4 bytes (in target order).
int fill_memory(const Session &session, DbgProcessorState *state, uint32_t address, uint32_t size, uint32_t value,
                uint32_t width);

// Loads the bytes of a file into memory from the address: the whole file,
// or its first length bytes when length is not 0; loaded answers how many.
int load_memory_file(const Session &session, DbgProcessorState *state, const std::string &path, uint32_t address,
                     uint32_t length, uint32_t &loaded);
// Writes length bytes of memory from the address into a file.
int dump_memory_file(const Session &session, DbgProcessorState *state, const std::string &path, uint32_t address,
                     uint32_t length);

}  // namespace engine

#endif
