// The private Info requests through which the tests ask the test model
// library what it saw of the simulator core, and what it should do next.
#ifndef SKIV_TESTS_TEST_MODEL_PROTOCOL_H
#define SKIV_TESTS_TEST_MODEL_PROTOCOL_H

#include <stdint.h>

enum TestModelRequest : unsigned {
  TestModel_EventCount = 0x7001,     // argument 1: out count
  TestModel_Event = 0x7002,          // argument 1: index (value); argument 2: out CoreEvent
  TestModel_CodeSeen = 0x7003,       // argument 1: Info code (value); argument 2: out times its extension saw it
  TestModel_Writes = 0x7004,         // argument 1: out TestModelWrites
  TestModel_Schedule = 0x7005,       // argument 1: TestModelSchedule; argument 2: out handle
  TestModel_CallbackCount = 0x7006,  // argument 1: out count
  TestModel_Callback = 0x7007,       // argument 1: index (value); argument 2: out TestModelCallback
  TestModel_Deschedule = 0x7008,     // argument 1: handle; answers the Core:Descheduler service's answer
  TestModel_KeyedHooks = 0x7009,     // argument 1: out TestModelKeyedHooks
  TestModel_KindHook = 0x700A,       // adds and removes a hook of kind 5; argument 1: out two answers
  TestModel_RemoveRegion = 0x700B,   // takes the bus region off the core's bus while the core is there
  TestModel_Answer = 0x7100          // the code the model's Info extension answers with 5
};

// The bus region the model registers on the external bus.
enum : uint32_t {
  TestModel_RegionLow = 0x40000000u,
  TestModel_RegionHigh = 0x4000FFFFu,
  TestModel_RegionPattern = 0xC0DE0000u  // a word read answers this OR the offset in the region
};

struct TestModelWrites {
  uint32_t count;
  uint32_t last_address;
  uint32_t last_value;
  uint32_t last_kind;
};

enum { TestModelSchedule_Scaled = 0, TestModelSchedule_At = 1 };

struct TestModelSchedule {
  uint32_t tag;
  uint32_t how;  // TestModelSchedule_Scaled or _At
  uint32_t due;
  uint32_t period;
};

struct TestModelCallback {
  uint32_t tag;
  uint32_t cycle;  // the core cycle count when it ran (low word)
};

struct TestModelKeyedHooks {
  int add;               // Info 1889 under the key {0x1234}
  int find;              // Info 1891 under the same key
  int found_own_record;  // the list head found holds the record added
  int remove;            // Info 1890
  int remove_again;
  int find_pass_through;     // Info 1891 under the core's key {10}
  int pass_through_present;  // that list is not empty
};

// The coprocessor the model installs: number 10 with registers of 1 and 2 words.
enum { TestModel_Coprocessor = 10 };

#endif
