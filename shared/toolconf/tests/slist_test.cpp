// Tests of the singly linked list helpers: order of push and append, removal,
// popping, freeing through a function, and records that are not linked.
#include "slist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the list helpers on a small record whose link is its first field, as they require. Most
// tests use records on the stack, which the list only links, and read the result back as a row of
// ids from the head onwards. Only the records made by the helpers themselves come from the heap
// and are released by slist_free.
struct Record {
  Record *next;
  int id;
};

std::vector<int> ids(Record *head) {
  std::vector<int> out;
  for (Record *r = head; r; r = r->next) out.push_back(r->id);
  return out;
}

TEST(SList, PushLinksInFrontAndAppendBehind) {
  Record a{nullptr, 1}, b{nullptr, 2}, c{nullptr, 3}, d{nullptr, 4};
  Record *head = nullptr;
  EXPECT_EQ(slist_append(&head, &a), &a);  // onto an empty list
  EXPECT_EQ(slist_push(&head, &b), &b);
  EXPECT_EQ(slist_push(&head, &c), &c);
  // Append does not clear the link of the record it adds, so the record must already hold null to
  // end the list.
  d.next = nullptr;
  EXPECT_EQ(slist_append(&head, &d), &d);
  EXPECT_EQ(ids(head), (std::vector<int>{3, 2, 1, 4}));
}

// Because the link is kept, appending the first record of a chain appends the whole chain: the
// list becomes 1, 2, 9.
TEST(SList, AppendLeavesTheRecordsOwnLinkAsItIs) {
  Record a{nullptr, 1}, tail{nullptr, 9}, b{&tail, 2};
  Record *head = &a;
  slist_append(&head, &b);
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(b.next, &tail);
}

TEST(SList, NewRecordsAreZeroFilledAndLinked) {
  Record *head = nullptr;
  Record *first = static_cast<Record *>(slist_push_new(&head, sizeof(Record)));
  ASSERT_NE(first, nullptr);
  first->id = 1;
  Record *second = static_cast<Record *>(slist_append_new(&head, sizeof(Record)));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->id, 0);
  EXPECT_EQ(second->next, nullptr);
  second->id = 2;
  Record *third = static_cast<Record *>(slist_push_new(&head, sizeof(Record)));
  ASSERT_NE(third, nullptr);
  third->id = 3;
  EXPECT_EQ(ids(head), (std::vector<int>{3, 1, 2}));
  // Without a function the records go to free, which suits them because they were made on the
  // heap.
  slist_free(&head, nullptr);
  EXPECT_EQ(head, nullptr);
}

TEST(SList, ARecordTooSmallForItsLinkIsNotMade) {
  Record *head = nullptr;
  EXPECT_EQ(slist_push_new(&head, sizeof(void *) - 1), nullptr);
  EXPECT_EQ(slist_append_new(&head, 0), nullptr);
  EXPECT_EQ(head, nullptr);
}

TEST(SList, RemoveUnlinksOrReports164) {
  const struct {
    int remove;  // id to remove; 0 for a record that is not linked
    int result;
    std::vector<int> after;
  } rows[] = {
      {1, 0, {2, 3}},
      {2, 0, {1, 3}},
      {3, 0, {1, 2}},
      {0, 164, {1, 2, 3}},
  };
  for (const auto &row : rows) {
    Record c{nullptr, 3}, b{&c, 2}, a{&b, 1}, stray{nullptr, 0};
    // The index equals the id, so 0 picks the stray record. The records are made anew for each row
    // because a removal changes the links.
    Record *records[] = {&stray, &a, &b, &c};
    Record *head = &a;
    Record *target = records[row.remove];
    Record *own_link = target->next;
    EXPECT_EQ(slist_remove(&head, target), row.result) << row.remove;
    EXPECT_EQ(ids(head), row.after) << row.remove;
    EXPECT_EQ(target->next, own_link) << "the removed record keeps its link";
  }
  Record lone{nullptr, 1};
  Record *empty = nullptr;
  EXPECT_EQ(slist_remove(&empty, &lone), 164);
  EXPECT_EQ(slist_remove(nullptr, &lone), 164);
}

TEST(SList, PopTakesTheFirstAndClearsItsLink) {
  Record b{nullptr, 2}, a{&b, 1};
  Record *head = &a;
  EXPECT_EQ(slist_pop(&head), &a);
  EXPECT_EQ(a.next, nullptr);
  EXPECT_EQ(head, &b);
  EXPECT_EQ(slist_pop(&head), &b);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(slist_pop(&head), nullptr);
}

std::vector<int> freed_ids;
// The records live on the stack, so the function only notes the id and must not free them.
void note_and_forget(void *record) { freed_ids.push_back(static_cast<Record *>(record)->id); }

TEST(SList, FreeCallsTheFunctionForEveryRecordInOrder) {
  Record c{nullptr, 3}, b{&c, 2}, a{&b, 1};
  Record *head = &a;
  freed_ids.clear();
  slist_free(&head, note_and_forget);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(freed_ids, (std::vector<int>{1, 2, 3}));
}

}  // namespace
