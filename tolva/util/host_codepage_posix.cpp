// The lead bytes of the host's text encoding, for reading double-byte text.
#include "host_services.h"

#include <string.h>

// The host's text is in the C locale's encoding or in UTF-8, where no byte of a
// multi-byte character is a character of its own that a reader looks for (every
// byte of such a character has its top bit set): each byte counts alone.
extern "C" void host_ansi_lead_bytes(unsigned char width[256]) { memset(width, 1, 256); }
