// The core's own Info requests (the codes private to the core and its
// plug-ins): core values, hooks, buses, memory interfaces, events, Info
// extensions, target variables and core services.
#ifndef SKIV_RDI_CORE_INFO_H
#define SKIV_RDI_CORE_INFO_H

#include <stdint.h>

#include "skiv_state.h"

int Skiv_ReadCoreValue(SkivState *state, uint32_t sub_code, uint32_t *out);
// The signal codes among the core values: lines, events, the CP15 control
// register (signal_lines.cpp).
int Skiv_SetSignal(SkivState *state, uint32_t code, uint32_t value);
uint32_t Skiv_GetSignal(SkivState *state, uint32_t code);
int Skiv_ReadCoreString(SkivState *state, uint32_t sub_code, void *argument);
int Skiv_WriteCoreValue(SkivState *state, uint32_t sub_code, uint32_t *value);
int Skiv_WriteCoreString(SkivState *state, uint32_t sub_code, void *argument);
int Skiv_AddCoreHook(SkivState *state, const uint32_t *request, void *record);
int Skiv_RemoveCoreHook(SkivState *state, const uint32_t *request, void *handle);
int Skiv_FindCoreHook(SkivState *state, const uint32_t *request, void *head_out);
int Skiv_GetBus(SkivState *state, const char *name, void *bus_out);
int Skiv_GetMemoryInterface(SkivState *state, const uint32_t *which, void *interface_out);
int Skiv_RaiseEventRequest(SkivState *state, const CoreEvent *event);
int Skiv_RegisterInfoExtensionRequest(SkivState *state, void *handler, void *context);
int Skiv_RegisterTargetVarRequest(SkivState *state, const uint32_t *group, const void *record);
int Skiv_GetCoreServiceRequest(SkivState *state, const char *name, void *out);

#endif
