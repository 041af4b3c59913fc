#pragma once
#include <memory>
#include <string>

#include "platform/core/MemoryRingSink.h"
#include "platform/window/WindowLayer.h"

struct ImDrawList;

namespace lapline {

struct WidgetFonts;

// The log console for players and designers: the backquote key (or --console) opens an
// overlay over the top half of the screen with the newest log lines, coloured by level,
// scrolled with the mouse wheel, Page Up / Page Down and Home / End, and a filter box that
// takes what is typed (Backspace edits it, Escape or backquote closes). While it is open the
// keys and text are its own.
class ConsoleLayer : public WindowLayer {
 public:
  ConsoleLayer();
  ~ConsoleLayer() override;
  bool handleEvent(const SDL_Event& event) override;
  void attach(SDL_Window* window, void* glContext) override;

  bool open() const { return open_; }
  void setOpen(bool on);
  const std::string& filter() const { return filter_; }
  int scroll() const { return scroll_; }
  // The lines that pass the filter, oldest first, with their repeat counts.
  std::vector<const MemoryRingSink::Entry*> visibleEntries() const;
  // Drawn by the widget layer, on top of everything.
  void paint(ImDrawList& dl, const WidgetFonts& fonts);

  static ConsoleLayer* instance() { return instance_; }
  static inline bool openAtStart = false;

 private:
  std::shared_ptr<MemoryRingSink> ring_;
  bool open_ = false;
  bool swallowText_ = false;  // the backquote's own text event after it opened or closed
  std::string filter_;
  int scroll_ = 0;  // lines up from the newest
  int pageLines_ = 12;
  static inline ConsoleLayer* instance_ = nullptr;
};

}  // namespace lapline
