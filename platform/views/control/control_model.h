// The tree of the Control view, without windows: the target, its
// processors, units, images and source files as the site manager reports
// them (object added, linked, state changed, image removed), each object
// known by its engine object.  An object sits under its parent when it has
// one, else under its container, else at the top.
#ifndef QOR_VIEWS_CONTROL_CONTROL_MODEL_H
#define QOR_VIEWS_CONTROL_CONTROL_MODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The object kinds of the reports.
enum ControlObjectKind : int {
  CONTROL_Bank = 0,  // memory bank, register bank or register
  CONTROL_Processor = 1,
  CONTROL_Image = 2,
  CONTROL_Unit = 4,
  CONTROL_SourceFile = 5,
  CONTROL_Target = 8,
};

// The link values of the reports.
enum ControlLink : int {
  CONTROL_LinkById = 0,         // object the child, related its parent
  CONTROL_LinkChild = 1,        // object the child, related its parent
  CONTROL_LinkContained = 2,    // object contained in related
  CONTROL_LinkPeer = 4,         // peers: no place in the tree
  CONTROL_LinkContainerOf = 8,  // object contains related (the other side of 2)
};

// The state bit of the current processor, unit and image.
constexpr uint32_t kControlCurrentState = 0x10000000;

// One row of the tree as shown, top to bottom.
struct ControlRow {
  const void *object;
  int depth;
  int kind;
  std::string text;
  bool current;
};

class ControlModel {
 public:
  // Request 17: an object reported; a known object takes the new kind and
  // name.  Null objects are ignored.  False when nothing changed.
  bool Added(const void *object, int kind, const std::string &name);
  // Request 21: a link (the object takes the name, when given); ignored
  // (false) for peers, for an object or related object the view does not
  // know, and for a link that would put an object under itself.
  bool Linked(const void *object, const void *related, int value, const std::string &name);
  // Request 22: the object's state bits under the mask; false for an
  // object the view does not know (never reported, or removed).
  bool StateChanged(const void *object, uint32_t bits, uint32_t mask);
  // Request 19: the object and everything under it go; false when unknown.
  bool Removed(const void *object);
  void Clear();

  bool Knows(const void *object) const { return m_nodes.count(object) != 0; }
  uint32_t StateOf(const void *object) const;
  // The kind of a known object, -1 for one the view does not know.
  int KindOf(const void *object) const;
  // The rows, depth first, children in the order they were placed.
  std::vector<ControlRow> Rows() const;

 private:
  struct Node {
    int kind = 0;
    std::string name;
    uint32_t state = 0;
    const void *parent = nullptr;     // from links 0 and 1
    const void *container = nullptr;  // from links 2 and 8
    long order = 0;                   // when it was placed under its present place
  };
  const void *PlaceOf(const Node &node) const;
  bool WouldLoop(const void *object, const void *place) const;
  void AddRows(const void *place, int depth, std::vector<ControlRow> &rows) const;
  Node &Ensure(const void *object, int kind);

  std::map<const void *, Node> m_nodes;
  long m_next = 0;
};

// The text of a row: the name, or the kind's word when the name is empty.
std::string ControlRowText(int kind, const std::string &name);

#endif
