// What every part of the engine's model shares: the session and its
// toolbox, the check that the toolbox has the exports a request needs, and
// the fixed numbers of the toolbox's register calls.
#ifndef ENGINE_MODEL_SUPPORT_H
#define ENGINE_MODEL_SUPPORT_H

#include <stdint.h>

#include <initializer_list>
#include <string>

#include "session.h"
#include "toolbox_entries.h"
#include "toolbox_text.h"

namespace engine {

using debug_session::Export;
using debug_session::Session;
using debug_session::ToolboxEntries;
using debug_session::ToolboxText;

// The toolbox's answer for a request this build of it cannot serve.
constexpr int kNotAvailable = ErrMess_NotAvailable;
// The mode number that stands for the processor's current mode.
constexpr int kCurrentMode = 255;
// The register block of one mode: r0 to r14, the pc, the CPSR and the SPSR.
constexpr int kRegisterBlockWords = 18;
constexpr int kPcRegister = 15;

// 0 when the toolbox has every export named, else kNotAvailable.
int need(const Session &session, std::initializer_list<Export> exports);

// The program counter of the processor's current mode: 0 or the failure.
int read_pc(const Session &session, DbgProcessorState *state, uint32_t &pc);

// "0x%08x" of an address.
std::string hex_address(uint32_t address);

}  // namespace engine

#endif
