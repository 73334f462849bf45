// The lead bytes of the system's ANSI code page, for reading double-byte text.
#include "host_services.h"

#include <windows.h>

#include <string.h>

extern "C" void host_ansi_lead_bytes(unsigned char width[256]) {
  memset(width, 1, 256);
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info)) return;
  // Pairs of first and last lead byte, ended by a pair of zeros.
  for (int i = 0; i + 1 < MAX_LEADBYTES && (info.LeadByte[i] || info.LeadByte[i + 1]); i += 2)
    for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; b++) width[b] = 2;
}
