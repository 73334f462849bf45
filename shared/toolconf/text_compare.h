// Small text helpers shared by the utility library, the toolbox, the simulator
// and the models: case-blind compares, wildcard match, bounded append, copy.
#ifndef QOR_TEXT_COMPARE_H
#define QOR_TEXT_COMPARE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int text_icmp(const char *a, const char *b);
int text_nicmp(const char *a, const char *b, size_t count);
int text_wildcard_match(const char *pattern, const char *text);
char *text_append_bounded(char *destination, char *end, const char *text);
char *text_dup(const char *text);

#ifdef __cplusplus
}
#endif

#endif
