// The Console view without windows: the target's console output as lines
// (a text without a line end continues on the next output), and the lines
// typed into the view, queued until the target reads them.  The queue and
// the waiting flag are shared with the engine's thread, which may ask for
// a line while the view's window is busy; everything else is the GUI
// thread's.
#ifndef QOR_VIEWS_CONSOLE_CONSOLE_MODEL_H
#define QOR_VIEWS_CONSOLE_CONSOLE_MODEL_H

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class ConsoleModel {
 public:
  // Output of the target: the last line stays open until a line end ("\n";
  // a "\r" before it is dropped).  Answers how many rows changed or were
  // added, counting the open line.
  size_t Output(const std::string &text);
  // A line typed into the view: shown as output and queued for the target.
  void Type(const std::string &line);
  // The oldest typed line, taken off the queue; false when none is queued.
  bool TakeLine(std::string &line);
  size_t QueuedLines() const;
  // Whether the target waits for input.
  void SetWaiting(bool waiting);
  bool IsWaiting() const;
  void Clear();

  // The rows: every complete line, then the open one when it is not empty.
  std::vector<std::string> Rows() const;

 private:
  std::vector<std::string> m_lines;
  std::string m_open;
  mutable std::mutex m_lock;  // the queue and the flag
  std::deque<std::string> m_queue;
  bool m_bWaiting = false;
};

#endif
