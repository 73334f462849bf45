// Singly linked lists of records whose first word is the link to the next one.
// The link is read and written by copying bytes, so records of any type can be
// linked without breaking the language's aliasing rules.
#include "slist.h"

#include <stdlib.h>
#include <string.h>

namespace {

void *link_of(const void *record) {
  void *next;
  memcpy(&next, record, sizeof next);
  return next;
}

void set_link(void *record, void *next) { memcpy(record, &next, sizeof next); }

// The head is the caller's pointer variable; it is a link like any other.
void *head_of(void *head) { return link_of(head); }
void set_head(void *head, void *record) { set_link(head, record); }

// The link field that ends the list: the head's own when the list is empty.
void *last_link_holder(void *head) {
  void *holder = head;
  for (void *record = head_of(head); record; record = link_of(record)) holder = record;
  return holder;
}

void *new_record(size_t size) {
  // A record too small to hold its link cannot be linked.
  if (size < sizeof(void *)) return nullptr;
  return calloc(1, size);
}

}  // namespace

extern "C" {

void *slist_push(void *head, void *record) {
  if (!head || !record) return record;
  set_link(record, head_of(head));
  set_head(head, record);
  return record;
}

void *slist_append(void *head, void *record) {
  if (!head || !record) return record;
  set_link(last_link_holder(head), record);
  return record;
}

void *slist_push_new(void *head, size_t size) {
  if (!head) return nullptr;
  void *record = new_record(size);
  return record ? slist_push(head, record) : nullptr;
}

void *slist_append_new(void *head, size_t size) {
  if (!head) return nullptr;
  void *record = new_record(size);
  return record ? slist_append(head, record) : nullptr;
}

void slist_free(void *head, void (*free_record)(void *record)) {
  if (!head) return;
  void *record = head_of(head);
  set_head(head, nullptr);
  while (record) {
    void *next = link_of(record);
    if (free_record)
      free_record(record);
    else
      free(record);
    record = next;
  }
}

int slist_remove(void *head, void *record) {
  if (!head || !record) return Slist_NotInList;
  void *holder = head;
  for (void *current = head_of(head); current; current = link_of(current)) {
    if (current == record) {
      set_link(holder, link_of(current));
      return 0;
    }
    holder = current;
  }
  return Slist_NotInList;
}

void *slist_pop(void *head) {
  if (!head) return nullptr;
  void *record = head_of(head);
  if (!record) return nullptr;
  set_head(head, link_of(record));
  set_link(record, nullptr);
  return record;
}

}  // extern "C"
