/* Singly linked lists of records whose first word is the link to the next
 * record.  A list is a head pointer owned by the caller; every operation takes
 * the address of that head (declared void * so that a head of any record type
 * can be passed).  Records come zero-filled from the runtime-library heap. */
#ifndef QOR_SLIST_H
#define QOR_SLIST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* slist_remove's answer for a record that is not in the list (the RDI status
 * for a bad value). */
enum { Slist_NotInList = 164 };

void *slist_push(void *head, void *record);
void *slist_append(void *head, void *record);
void *slist_push_new(void *head, size_t size);
void *slist_append_new(void *head, size_t size);
void slist_free(void *head, void (*free_record)(void *record));
int slist_remove(void *head, void *record);
void *slist_pop(void *head);

#ifdef __cplusplus
}
#endif

#endif
