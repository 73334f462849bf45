// Stand-ins for the symbol, image, environment and value areas that the Qor
// core kind and the instruction listing consult: each test fills in what
// those areas would know, and the record is installed while the object lives.
#ifndef TOLVA_FAKE_KIND_SERVICES_H
#define TOLVA_FAKE_KIND_SERVICES_H

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kind_services.h"

// A stack frame a test makes up; the kind's frame procedures receive its
// address as their environment.
struct FakeFrame {
  uint32_t address;
  uint32_t frame_address;
  std::map<int, uint32_t> saved;  // register number -> save slot address
};

struct DeclaredVariable {
  std::string name;
  int number;
  int type_code;
  int access;
  const void *format_arg;
};

struct TempBreakCall {
  uint32_t address;
  int lisk;
};

class FakeKindServices {
 public:
  FakeKindServices();
  ~FakeKindServices();
  FakeKindServices(const FakeKindServices &) = delete;
  FakeKindServices &operator=(const FakeKindServices &) = delete;

  // Named low-level symbols: an address is named by the nearest one at or
  // below it.
  std::map<uint32_t, std::string> symbols;
  // What the symbols tell of an address (absent: Qor code, width 4).
  std::map<uint32_t, DbgCodeKind> code_kinds;
  std::set<uint32_t> lisk_code;
  DbgImageEntry image = {0, 0, 32};
  std::map<const void *, uint32_t> type_sizes;
  uint32_t stack_base = 0;
  // A declaration named here fails.
  std::string failing_declaration;
  // The frames whose saved registers the frame procedures ask for.
  std::vector<const FakeFrame *> frames;

  std::vector<DeclaredVariable> declared;
  std::vector<uint32_t> environments_made;
  std::vector<TempBreakCall> temp_breaks;

  static Dbg_Environment *environment(FakeFrame *frame) { return reinterpret_cast<Dbg_Environment *>(frame); }
  // A symbol table pointer that the fake accepts (it never looks inside).
  static Dbg_SymTable *table() { return reinterpret_cast<Dbg_SymTable *>(&table_marker); }

 private:
  static int table_marker;
};

#endif
