// The address index of an image: a hash map from a 64-bit address to the
// engine low-level symbol at that address, read by the disassembly line
// windows to label their lines.  6841 buckets chosen by the low address word
// over 16; nodes come from blocks of ten that live until the index is emptied.
#ifndef VYX_ENGINE_OBJECTS_ADDRESS_INDEX_H
#define VYX_ENGINE_OBJECTS_ADDRESS_INDEX_H

#include <memory>
#include <vector>

class CDBE_LowLevel;

class CAddressIndex {
 public:
  static constexpr unsigned kBuckets = 6841;
  static constexpr int kNodesPerBlock = 10;

  CAddressIndex();
  ~CAddressIndex();
  CAddressIndex(const CAddressIndex &) = delete;
  CAddressIndex &operator=(const CAddressIndex &) = delete;

  // The bucket of an address: (low 32 bits / 16) mod 6841.
  static unsigned BucketOf(unsigned long long address) {
    return static_cast<unsigned>((address & 0xFFFFFFFFull) / 16 % kBuckets);
  }

  // Enters the symbol at the address; a symbol already there is replaced.
  void SetAt(unsigned long long address, CDBE_LowLevel *symbol);
  // The symbol at the address, or null.
  CDBE_LowLevel *Lookup(unsigned long long address) const;
  // Empties the index and frees its nodes.
  void RemoveAll();
  int GetCount() const { return count_; }
  // How many blocks of nodes are held (for the tests of the allocation).
  int GetBlockCount() const { return static_cast<int>(blocks_.size()); }

 private:
  struct Node {
    Node *next;
    unsigned long long key;
    CDBE_LowLevel *value;
  };
  Node *NewNode();

  std::vector<Node *> buckets_;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  Node *free_;
  int count_;
};

#endif
