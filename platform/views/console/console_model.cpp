// The Console view's lines and typed-ahead input.
#include "console_model.h"

// Turns console text into rows and keeps typed lines in a first-in, first-out queue. Output
// collects characters in m_open until a line end moves them to m_lines, and Type closes the open
// line as well. The lock covers only the queue and the waiting flag, so the row methods must stay
// on one thread.
size_t ConsoleModel::Output(const std::string &text) {
  size_t rows = 0;
  for (char c : text) {
    if (c != '\n') {
      m_open += c;
      continue;
    }
    if (!m_open.empty() && m_open.back() == '\r') m_open.pop_back();
    m_lines.push_back(m_open);
    m_open.clear();
    ++rows;
  }
  if (!m_open.empty()) ++rows;
  return rows;
}

void ConsoleModel::Type(const std::string &line) {
  // The typed line ends whatever the target left open, as a terminal shows it.
  m_lines.push_back(m_open + line);
  m_open.clear();
  std::lock_guard<std::mutex> hold(m_lock);
  m_queue.push_back(line);
}

bool ConsoleModel::TakeLine(std::string &line) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_queue.empty()) return false;
  line = m_queue.front();
  m_queue.pop_front();
  return true;
}

size_t ConsoleModel::QueuedLines() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_queue.size();
}

void ConsoleModel::SetWaiting(bool waiting) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_bWaiting = waiting;
}

bool ConsoleModel::IsWaiting() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_bWaiting;
}

// Only the rows go; queued lines and the waiting flag stay.
void ConsoleModel::Clear() {
  m_lines.clear();
  m_open.clear();
}

std::vector<std::string> ConsoleModel::Rows() const {
  std::vector<std::string> rows = m_lines;
  if (!m_open.empty()) rows.push_back(m_open);
  return rows;
}
