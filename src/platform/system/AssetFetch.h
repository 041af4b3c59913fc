#pragma once
#include <functional>
#include <string>

namespace lapline {

// Asset files that may not be on the device yet. In the browser each track but the first comes
// in a package of its own that the page (web/lapline-page.js) fetches the first time a scene
// needs it; everywhere else every file is there from the start and every request is Ready.
class AssetFetch {
 public:
  enum class State { Ready, Fetching, Failed };

  // Asks for `file` (an absolute asset path) and whatever arrives with it; the first request
  // starts the fetch. Fetching until it has arrived; Failed is answered once for a fetch that
  // failed (the page has said why), and the next request fetches again.
  static State request(const std::string& file);
  // True when `file` is one that arrives on request (it may not be there yet); asks for nothing.
  static bool onRequest(const std::string& file);

  // What answers requests in place of the platform's own (tests); null restores it.
  using Source = std::function<State(const std::string& file)>;
  static void setSource(Source source);
};

}  // namespace lapline
