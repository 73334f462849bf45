// The texts of the views of channels the simulated target does not offer:
// the Comms Channel Viewer, Trace and RTOS Support Development views
// (processor views 8, 9 and 10) each say so in one line.
#ifndef QOR_VIEWS_NOCHANNEL_NOCHANNEL_MODEL_H
#define QOR_VIEWS_NOCHANNEL_NOCHANNEL_MODEL_H

// The processor view kinds of the views.
enum NoChannelKind : int { NOCHANNEL_Comms = 8, NOCHANNEL_Trace = 9, NOCHANNEL_Rtos = 10 };

// The line a view shows; null for another kind.
const char *NoChannelText(int kind);

#endif
