/*
 * Collects log lines in a ring from construction on and shows them in an overlay. handleEvent()
 * changes the open state, the filter and the scroll position; paint() draws from these and in
 * return sets the page size that the page keys use. Both ask visibleEntries() afresh, so new log
 * lines and filter changes count at once. Scrolling is counted in filtered lines up from the
 * newest.
 */
#include "platform/window/ConsoleLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/UiTheme.h"
#include "platform/window/WidgetLayerPainter.h"

namespace lapline {
namespace {

ImU32 col(const Color& c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Ignores case byte by byte through tolower. The casts matter, as tolower is undefined for
// negative char values, which UTF-8 text can contain.
bool containsFolded(const std::string& text, const std::string& needle) {
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  return it != text.end();
}

void popUtf8(std::string& s) {
  while (!s.empty()) {
    // UTF-8 continuation bytes look like 10xxxxxx. Bytes go until one that is not such a byte is
    // gone too: "é" (C3 A9) loses A9, then C3, and the loop stops.
    bool lead = (static_cast<unsigned char>(s.back()) & 0xC0) != 0x80;
    s.pop_back();
    if (lead) break;
  }
}

}  // namespace

ConsoleLayer::ConsoleLayer() : ring_(std::make_shared<MemoryRingSink>(500)) {
  // Joining the log here, not in attach(), keeps lines written before the window exists.
  Log::addSink(ring_);
  instance_ = this;
}

ConsoleLayer::~ConsoleLayer() {
  Log::removeSink(ring_);
  // Only the current instance clears the pointer, so a layer made later stays registered when an
  // older one goes.
  if (instance_ == this) instance_ = nullptr;
}

void ConsoleLayer::attach(SDL_Window*, void*) {
  // openAtStart is read just here, so it must be set before the layer is attached.
  if (openAtStart) setOpen(true);
}

void ConsoleLayer::setOpen(bool on) {
  // Setting the same state again must not reset the scroll position or release the game's keys.
  if (on == open_) return;
  open_ = on;
  scroll_ = 0;
  // Whatever the game held when the console took the keys goes up, so nothing stays pressed.
  if (on) Input::releaseAll();
}

std::vector<const MemoryRingSink::Entry*> ConsoleLayer::visibleEntries() const {
  std::vector<const MemoryRingSink::Entry*> out;
  for (const auto& e : ring_->entries())
    if (filter_.empty() || containsFolded(e.line.text, filter_)) out.push_back(&e);
  return out;
}

bool ConsoleLayer::handleEvent(const SDL_Event& ev) {
  if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_BACKQUOTE) {
    // Holding the key down sends repeats, which would make the console flicker open and shut.
    if (!ev.key.repeat) setOpen(!open_);
    // SDL sends the typed character as a separate text event after the key press. The flag makes
    // that event disappear, whether the console has just opened or just closed.
    swallowText_ = true;
    return true;
  }
  if (!open_) {
    if (ev.type == SDL_TEXTINPUT && swallowText_ && std::string(ev.text.text) == "`") {
      swallowText_ = false;
      return true;
    }
    return false;
  }
  int total = static_cast<int>(visibleEntries().size());
  switch (ev.type) {
    case SDL_TEXTINPUT:
      if (swallowText_ && std::string(ev.text.text) == "`") {
        swallowText_ = false;
        return true;
      }
      filter_ += ev.text.text;
      // The old offset counted lines of the previous filter's list, so start again at the newest
      // match.
      scroll_ = 0;
      return true;
    case SDL_KEYDOWN:
      switch (ev.key.keysym.sym) {
        case SDLK_ESCAPE: setOpen(false); break;
        case SDLK_BACKSPACE: popUtf8(filter_); scroll_ = 0; break;
        case SDLK_PAGEUP: scroll_ += pageLines_; break;
        case SDLK_PAGEDOWN: scroll_ -= pageLines_; break;
        case SDLK_UP: scroll_ += 1; break;
        case SDLK_DOWN: scroll_ -= 1; break;
        // Overshoots on purpose; the clamp below makes it total - 1. With 40 lines that is 39,
        // which puts the oldest line at the bottom.
        case SDLK_HOME: scroll_ = total; break;
        case SDLK_END: scroll_ = 0; break;
        default: break;
      }
      scroll_ = std::clamp(scroll_, 0, std::max(0, total - 1));
      return true;
    case SDL_KEYUP:
      // Key releases stop here as well; setOpen() has already let go of what the game held.
      return true;
    case SDL_MOUSEWHEEL:
      scroll_ = std::clamp(scroll_ + ev.wheel.y * 3, 0, std::max(0, total - 1));
      return true;
    default:
      return false;
  }
}

void ConsoleLayer::paint(ImDrawList& dl, const WidgetFonts& fonts) {
  const UiTheme& t = UiTheme::current();
  ImVec2 screen = ImGui::GetIO().DisplaySize;
  // Sizes are meant for 1280x720 and follow the tighter side: 1920x1080 gives 1.5, but 1920x720
  // gives 1.
  float s = std::min(screen.x / 1280.0f, screen.y / 720.0f);
  float pad = 12 * s, h = screen.y * 0.5f;
  float size = t.fontSmall * s;
  ImFont* font = fonts.pick(size, false);
  dl.AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, h), IM_COL32(6, 9, 14, 225), 0);
  dl.AddLine(ImVec2(0, h), ImVec2(screen.x, h), col(t.accent), 2 * s);
  // The filter box along the bottom edge.
  float boxH = size * 1.6f;
  ImVec2 b0(pad, h - pad - boxH), b1(screen.x - pad, h - pad);
  dl.AddRectFilled(b0, b1, col(t.fieldFill), t.smallRadius * s);
  dl.AddRect(b0, b1, col(t.accent), t.smallRadius * s, 0, 1.5f * s);
  std::string shown = filter_.empty() ? std::string("Filter: type to show matching lines") : "Filter: " + filter_;
  dl.AddText(font, size, ImVec2(b0.x + pad * 0.6f, b0.y + (boxH - size) / 2), col(filter_.empty() ? t.textMuted : t.text), shown.c_str());
  // Lines, newest at the bottom, `scroll_` lines up.
  auto lines = visibleEntries();
  float lineH = size * 1.3f;
  // One less than the lines that fit, so pages overlap a little, and at least 1 so the page keys
  // still move in a tiny window.
  pageLines_ = std::max(1, static_cast<int>((b0.y - pad) / lineH) - 1);
  ImVec4 clip(pad, pad, screen.x - pad, b0.y - 4 * s);
  float y = b0.y - 4 * s - lineH;
  // With no matching lines this is -1 and the loop draws nothing.
  int last = static_cast<int>(lines.size()) - 1 - scroll_;
  // Goes up from the filter box. The bound lets a line that only partly fits at the top be drawn,
  // and the clip rectangle cuts it off.
  for (int i = last; i >= 0 && y > pad - lineH; --i, y -= lineH) {
    const auto& e = *lines[static_cast<size_t>(i)];
    Color c = e.line.level == LogLevel::Error ? t.warning : e.line.level == LogLevel::Warning ? Color{1.0f, 0.78f, 0.3f, 1} : t.text;
    std::string text = e.line.text;
    if (e.count > 1) text += "  \xC3\x97" + std::to_string(e.count);
    dl.AddText(font, size, ImVec2(pad, y), col(c), text.c_str(), nullptr, 0, &clip);
  }
  if (scroll_ > 0) {
    std::string more = std::to_string(scroll_) + " newer lines below (End)";
    // Measures the text first, so that it ends at the right margin.
    dl.AddText(font, size, ImVec2(screen.x - pad - font->CalcTextSizeA(size, 1e9f, 0, more.c_str()).x, pad), col(t.textMuted), more.c_str());
  }
}

}  // namespace lapline
