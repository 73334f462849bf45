// The address index of an image (see address_index.h).
#include "address_index.h"

#include <algorithm>

// Maps addresses to symbols through chained buckets; SetAt and Lookup both pick the chain with
// BucketOf and then compare the full 64-bit key.
CAddressIndex::CAddressIndex() : buckets_(kBuckets, nullptr), free_(nullptr), count_(0) {}

CAddressIndex::~CAddressIndex() = default;

CAddressIndex::Node *CAddressIndex::NewNode() {
  if (!free_) {
    // A new block: its nodes are chained into the free list.
    blocks_.emplace_back(new Node[kNodesPerBlock]);
    Node *block = blocks_.back().get();
    // Runs from the last node down, so that block[0] ends up first in the free list.
    for (int i = kNodesPerBlock - 1; i >= 0; i--) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }
  Node *node = free_;
  free_ = node->next;
  return node;
}

void CAddressIndex::SetAt(unsigned long long address, CDBE_LowLevel *symbol) {
  // A reference to the bucket slot, so the assignment to head below changes the chain itself.
  Node *&head = buckets_[BucketOf(address)];
  for (Node *node = head; node; node = node->next) {
    if (node->key == address) {
      node->value = symbol;
      return;
    }
  }
  Node *node = NewNode();
  node->key = address;
  node->value = symbol;
  node->next = head;
  head = node;
  count_++;
}

CDBE_LowLevel *CAddressIndex::Lookup(unsigned long long address) const {
  for (const Node *node = buckets_[BucketOf(address)]; node; node = node->next)
    if (node->key == address) return node->value;
  return nullptr;
}

void CAddressIndex::RemoveAll() {
  std::fill(buckets_.begin(), buckets_.end(), nullptr);
  blocks_.clear();
  // Would otherwise point into the blocks just freed, and the next SetAt would write there.
  free_ = nullptr;
  count_ = 0;
}
