// The site manager's helpers of the view requests it serves; the request
// blocks themselves are shared with the senders (site_request_blocks.h).
#ifndef VYX_ENGINE_SITEMAN_SITE_REQUESTS_H
#define VYX_ENGINE_SITEMAN_SITE_REQUESTS_H

#include <cstddef>

#include "site_request_blocks.h"

class ITextView;

// Copies a text into a fixed field, cut to fit, always terminated.
void SiteCopyName(char *field, size_t size, const char *text);
// Brings the text view's frame to the front (nothing for a null view).
void SiteActivateViewFrame(ITextView *view);

#endif
