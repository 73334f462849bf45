// The texts of the views without a channel.
#include "nochannel_model.h"

namespace {

// Pairs each view kind with its line of text; NoChannelText searches the pairs in order and
// answers null for a kind that has none, so a caller must check the result before using it.
struct NoChannelEntry {
  int kind;
  const char *text;
};

const NoChannelEntry kNoChannelTexts[] = {
    {NOCHANNEL_Comms, "This target offers no comms channel."},
    {NOCHANNEL_Trace, "This target offers no trace channel."},
    {NOCHANNEL_Rtos, "This target offers no RTOS support channel."},
};

}  // namespace

const char *NoChannelText(int kind) {
  for (const NoChannelEntry &entry : kNoChannelTexts)
    if (entry.kind == kind) return entry.text;
  return nullptr;
}
