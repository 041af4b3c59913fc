#pragma once
#include <functional>
#include <string>

namespace lapline {

// Opens a link with the system's handler for links (browser, store app). Only absolute
// http:// and https:// links with a host are opened, and they are handed to SDL, which starts
// the handler directly (never through a shell). Anything else is refused with a warning.
// Headless (tests, scenarios, servers) a link is only logged.
class UrlOpener {
 public:
  // The longest link accepted; store links are far shorter.
  static constexpr size_t kMaxLength = 2048;

  // True when the link was accepted (opened, or logged headless).
  static bool open(const std::string& url);
  // Why `url` would be refused; empty when it is acceptable.
  static std::string refusal(const std::string& url);

  // What opens an accepted link in a window; SDL's by default. Returns false on failure.
  using Handler = std::function<bool(const std::string& url, std::string& error)>;
  static void setHandler(Handler h);
};

}  // namespace lapline
