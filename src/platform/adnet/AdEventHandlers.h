#pragma once
#include <functional>
#include <string>
#include <vector>

namespace lapline {

// One of the AdMob client's event lists (banner, interstitial, rewarded video, native banner).
// A handler gets the event's name ("onAdLoaded", "onAdClosed", ...) and a message string.
// Handlers run in the order they were added; add() returns an id that remove() takes, since
// a std::function cannot be compared to find it again.
class AdEventHandlers {
 public:
  using Handler = std::function<void(const std::string& eventName, const std::string& msg)>;

  int add(Handler h);
  // Removes the handler; an unknown id (already removed, or 0) does nothing.
  void remove(int id);
  void clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }

  // Calls every handler. One removed while the event is being delivered is not called
  // afterwards; one added meanwhile waits for the next event.
  void fire(const std::string& eventName, const std::string& msg);

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  bool contains(int id) const;
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace lapline
