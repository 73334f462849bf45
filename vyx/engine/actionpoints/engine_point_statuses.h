// The engine's statuses that setting an action point tells apart (the
// engine's own codes; what they mean beyond this is the engine's business).
#ifndef VYX_ENGINE_ACTIONPOINTS_ENGINE_POINT_STATUSES_H
#define VYX_ENGINE_ACTIONPOINTS_ENGINE_POINT_STATUSES_H

// A point of the thread exists at that position.
constexpr unsigned long kEnginePointAtPosition = 17730;
// The very point exists already.
constexpr unsigned long kEnginePointExists = 16706;
// Refused without a message of the debugger's own.
constexpr unsigned long kEnginePointRefusedQuietly = 0x80008746;
// Set, with a warning an automation client need not hear of.
constexpr unsigned long kEnginePointSetWithWarning = 3649;

#endif
