// Stand-ins for what the symbol tables, environments and values answer
// execution control: each test fills in what those areas would know, and
// the record is installed while the object lives.
#ifndef TOLVA_FAKE_EXEC_SERVICES_H
#define TOLVA_FAKE_EXEC_SERVICES_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "exec_services.h"

class FakeKindServices;

class FakeExecServices {
 public:
  FakeExecServices();
  ~FakeExecServices();
  FakeExecServices(const FakeExecServices &) = delete;
  FakeExecServices &operator=(const FakeExecServices &) = delete;

  std::string image_name = "prog.elf";
  uint32_t image_languages = 0;
  // The environments made (their pcs) are the kind services' record.
  const FakeKindServices *kinds = nullptr;
  // The statement range of the current environment, by the pc it was made
  // at (the last environment made decides); absent: no statement.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> statements;
  // The current procedure, and that of every environment handed in.
  DbgProcedureFacts procedure = {};
  int caller_pc_result = 0;
  uint32_t caller_pc = 0;
  // Nested blocks: an address inside one moves to its end.
  std::map<uint32_t, uint32_t> nested_block_ends;
  std::vector<uint32_t> literal_pools;
  // The plan of a forced return, or the error it answers.
  DbgReturnPlan plan = {};
  int prepare_result = 0;

  std::vector<uint32_t> step_out_addresses;
  // Whether the step-out breakpoint is set at the target (a simulator that
  // runs), or only recorded.
  bool step_out_at_target = false;
};

#endif
