// The tree of the Control view.
#include "control_model.h"

#include <algorithm>

std::string ControlRowText(int kind, const std::string &name) {
  if (!name.empty()) return name;
  switch (kind) {
    case CONTROL_Target: return "Target";
    case CONTROL_Processor: return "Processor";
    case CONTROL_Unit: return "Unit";
    case CONTROL_Image: return "Image";
    case CONTROL_SourceFile: return "Source file";
    default: return "Object";
  }
}

ControlModel::Node &ControlModel::Ensure(const void *object, int kind) {
  auto found = m_nodes.find(object);
  if (found != m_nodes.end()) return found->second;
  Node &node = m_nodes[object];
  node.kind = kind;
  node.order = m_next++;
  return node;
}

bool ControlModel::Added(const void *object, int kind, const std::string &name) {
  if (!object) return false;
  Node &node = Ensure(object, kind);
  node.kind = kind;
  if (!name.empty()) node.name = name;
  return true;
}

const void *ControlModel::PlaceOf(const Node &node) const {
  if (node.parent && m_nodes.count(node.parent)) return node.parent;
  if (node.container && m_nodes.count(node.container)) return node.container;
  return nullptr;
}

// Whether placing the object under the place would put it under itself.
bool ControlModel::WouldLoop(const void *object, const void *place) const {
  for (int steps = 0; place && steps <= static_cast<int>(m_nodes.size()); ++steps) {
    if (place == object) return true;
    auto found = m_nodes.find(place);
    if (found == m_nodes.end()) return false;
    place = PlaceOf(found->second);
  }
  return place != nullptr;
}

bool ControlModel::Linked(const void *object, const void *related, int value, const std::string &name) {
  if (!object || !related || object == related) return false;
  const void *child = object;
  const void *holder = related;
  // Both sides were reported before their link; a link of an object the
  // view does not know (never reported, or removed) is ignored.
  if (!Knows(child) || !Knows(holder)) return false;
  const int child_kind = m_nodes[child].kind, holder_kind = m_nodes[holder].kind;
  if (value == CONTROL_LinkPeer) {
    // A source file linked to an image is shown under it, when it has no
    // place yet; other peers have no place of their own.
    if (child_kind == CONTROL_Image && holder_kind == CONTROL_SourceFile)
      std::swap(child, holder);
    else if (!(child_kind == CONTROL_SourceFile && holder_kind == CONTROL_Image))
      return false;
    if (PlaceOf(m_nodes[child])) return false;
    value = CONTROL_LinkContained;
  } else if (value == CONTROL_LinkContainerOf) {
    std::swap(child, holder);
  } else if (value != CONTROL_LinkById && value != CONTROL_LinkChild && value != CONTROL_LinkContained) {
    return false;
  }
  if (value == CONTROL_LinkContained || value == CONTROL_LinkContainerOf) {
    // An image holds the processor and the units that run it: it is shown
    // under its unit (under its processor while it names no unit), so that
    // the processor and its unit keep their places.
    const int kind = m_nodes[child].kind;
    if (m_nodes[holder].kind == CONTROL_Image && (kind == CONTROL_Unit || kind == CONTROL_Processor)) {
      std::swap(child, holder);
      const void *now = PlaceOf(m_nodes[child]);
      if (kind == CONTROL_Processor && now && m_nodes[now].kind == CONTROL_Unit) return false;
    }
  }
  if (WouldLoop(child, holder)) return false;
  Node &node = m_nodes[child];
  if (child == object && !name.empty()) node.name = name;
  const void *before = PlaceOf(node);
  if (value == CONTROL_LinkById || value == CONTROL_LinkChild)
    node.parent = holder;
  else
    node.container = holder;
  if (PlaceOf(node) != before) node.order = m_next++;
  return true;
}

bool ControlModel::StateChanged(const void *object, uint32_t bits, uint32_t mask) {
  auto found = m_nodes.find(object);
  if (found == m_nodes.end()) return false;
  found->second.state = (found->second.state & ~mask) | (bits & mask);
  return true;
}

bool ControlModel::Removed(const void *object) {
  if (!m_nodes.count(object)) return false;
  // Everything placed under the object goes with it.
  std::vector<const void *> going{object};
  for (size_t i = 0; i < going.size(); ++i)
    for (const auto &entry : m_nodes)
      if (PlaceOf(entry.second) == going[i] && std::find(going.begin(), going.end(), entry.first) == going.end())
        going.push_back(entry.first);
  for (const void *gone : going) m_nodes.erase(gone);
  // Links to the removed objects are forgotten.
  for (auto &entry : m_nodes) {
    for (const void *gone : going) {
      if (entry.second.parent == gone) entry.second.parent = nullptr;
      if (entry.second.container == gone) entry.second.container = nullptr;
    }
  }
  return true;
}

void ControlModel::Clear() { m_nodes.clear(); }

uint32_t ControlModel::StateOf(const void *object) const {
  auto found = m_nodes.find(object);
  return found == m_nodes.end() ? 0 : found->second.state;
}

int ControlModel::KindOf(const void *object) const {
  auto found = m_nodes.find(object);
  return found == m_nodes.end() ? -1 : found->second.kind;
}

void ControlModel::AddRows(const void *place, int depth, std::vector<ControlRow> &rows) const {
  std::vector<std::pair<long, const void *>> here;
  for (const auto &entry : m_nodes)
    if (PlaceOf(entry.second) == place) here.push_back({entry.second.order, entry.first});
  std::sort(here.begin(), here.end());
  for (const auto &item : here) {
    const Node &node = m_nodes.at(item.second);
    rows.push_back({item.second, depth, node.kind, ControlRowText(node.kind, node.name),
                    (node.state & kControlCurrentState) != 0});
    AddRows(item.second, depth + 1, rows);
  }
}

std::vector<ControlRow> ControlModel::Rows() const {
  std::vector<ControlRow> rows;
  AddRows(nullptr, 0, rows);
  return rows;
}
