/* The RDI 1.0 interface of older targets: the 24-entry procedure vector of a
 * single processor and the 17-word configuration block it is opened with.
 * The 1.5-to-1.0 converter drives such a target; the test kit's scripted
 * agent offers one. */
#ifndef QOR_RDI10_H
#define QOR_RDI10_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "hostif.h"
#include "rdi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The configuration block.  The text words point at text the block's maker
 * keeps. */
typedef struct RDI10ConfigBlock {
  int32_t byte_order; /* 0 little, 1 big, 2 unknown */
  int32_t fpe;        /* floating-point emulation */
  uint32_t memory_size;
  uint32_t cpu_speed;
  int32_t serial_port;
  uint32_t serial_line_speed;
  int32_t parallel_port;
  uint32_t parallel_line_speed;
  const char *ethernet_target;
  uint32_t processor; /* position in the CPU-name list, or a number */
  int32_t rdi_type;
  int32_t heartbeat;
  uint32_t driver; /* position in the driver-name list, or a number */
  const char *config_to_load;
  const char *mem_config_to_load;
  uint32_t flags; /* RDI10Config_ bits */
  const char *target_name;
} RDI10ConfigBlock;

enum { RDI10Config_Reset = 0x1, RDI10Config_LLSymsNeedPrefix = 0x2 };

typedef int RDI10_OpenProc(unsigned type, const RDI10ConfigBlock *config, const HostIF *hostif, void *open_argument);
typedef int RDI10_CloseProc(void);
typedef int RDI10_ReadProc(uint32_t source, void *destination, uint32_t *byte_count);
typedef int RDI10_WriteProc(const void *source, uint32_t destination, uint32_t *byte_count);
typedef int RDI10_CPUReadProc(unsigned mode, uint32_t mask, uint32_t *values);
typedef int RDI10_CPUWriteProc(unsigned mode, uint32_t mask, const uint32_t *values);
typedef int RDI10_CPReadProc(unsigned coprocessor, uint32_t mask, uint32_t *values);
typedef int RDI10_CPWriteProc(unsigned coprocessor, uint32_t mask, const uint32_t *values);
typedef int RDI10_SetBreakProc(uint32_t address, unsigned type, uint32_t bound, RDI_PointHandle *point);
typedef int RDI10_ClearBreakProc(RDI_PointHandle point);
typedef int RDI10_SetWatchProc(uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                               RDI_PointHandle *point);
typedef int RDI10_ClearWatchProc(RDI_PointHandle point);
typedef int RDI10_ExecuteProc(RDI_PointHandle *point);
typedef int RDI10_StepProc(unsigned count, RDI_PointHandle *point);
typedef int RDI10_InfoProc(unsigned code, void *argument1, void *argument2);
typedef int RDI10_PointInquiryProc(uint32_t *address, unsigned type, unsigned data_type, uint32_t *bound);
typedef int RDI10_AddConfigProc(uint32_t size);
typedef int RDI10_LoadConfigDataProc(uint32_t size, const char *data);
typedef int RDI10_SelectConfigProc(unsigned aspect, const char *name, unsigned match_type,
                                   unsigned requested_version, unsigned *actual_version);
typedef const RDI_NameList *RDI10_DriverNamesProc(void);
typedef const RDI_NameList *RDI10_CPUNamesProc(void);
typedef int RDI10_ErrMessProc(char *buffer, int buffer_length, int code);
typedef int RDI10_LoadAgentProc(uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
                                void *read_argument);
typedef int RDI10_TargetIsDeadProc(void);

/* The procedure vector: a 12-byte name, then the 24 entries.  A null entry is
 * not offered. */
typedef struct RDI10ProcVec {
  char name[12];
  RDI10_OpenProc *open;
  RDI10_CloseProc *close;
  RDI10_ReadProc *read;
  RDI10_WriteProc *write;
  RDI10_CPUReadProc *cpu_read;
  RDI10_CPUWriteProc *cpu_write;
  RDI10_CPReadProc *cp_read;
  RDI10_CPWriteProc *cp_write;
  RDI10_SetBreakProc *set_break;
  RDI10_ClearBreakProc *clear_break;
  RDI10_SetWatchProc *set_watch;
  RDI10_ClearWatchProc *clear_watch;
  RDI10_ExecuteProc *execute;
  RDI10_StepProc *step;
  RDI10_InfoProc *info;
  RDI10_PointInquiryProc *point_inquiry;
  RDI10_AddConfigProc *add_config;
  RDI10_LoadConfigDataProc *load_config_data;
  RDI10_SelectConfigProc *select_config;
  RDI10_DriverNamesProc *driver_names;
  RDI10_CPUNamesProc *cpu_names;
  RDI10_ErrMessProc *err_mess;
  RDI10_LoadAgentProc *load_agent;
  RDI10_TargetIsDeadProc *target_is_dead;
} RDI10ProcVec;

/* 68 bytes in the 32-bit configuration; in the 64-bit one every text word is
 * pointer-sized and aligned: 88 bytes. */
static_assert(sizeof(RDI10ConfigBlock) == (sizeof(void *) == 4 ? 68 : 88), "RDI10ConfigBlock is 17 words");
static_assert(offsetof(RDI10ConfigBlock, ethernet_target) == 32, "RDI10ConfigBlock.ethernet_target is word 8");
static_assert(offsetof(RDI10ConfigBlock, processor) == (sizeof(void *) == 4 ? 36 : 40),
              "RDI10ConfigBlock.processor is word 9");
static_assert(offsetof(RDI10ConfigBlock, config_to_load) == (sizeof(void *) == 4 ? 52 : 56),
              "RDI10ConfigBlock.config_to_load is word 13");
static_assert(offsetof(RDI10ConfigBlock, flags) == (sizeof(void *) == 4 ? 60 : 72),
              "RDI10ConfigBlock.flags is word 15");
static_assert(offsetof(RDI10ConfigBlock, target_name) == (sizeof(void *) == 4 ? 64 : 80),
              "RDI10ConfigBlock.target_name is word 16");
static_assert(sizeof(RDI10ProcVec) == (sizeof(void *) == 4 ? 12 + 24 * 4 : 16 + 24 * 8),
              "RDI10ProcVec is 12 bytes and 24 words");
static_assert(offsetof(RDI10ProcVec, info) == (sizeof(void *) == 4 ? 12 + 14 * 4 : 16 + 14 * 8),
              "the info entry is entry 14");

#ifdef __cplusplus
}
#endif

#endif
