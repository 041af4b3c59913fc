#include "platform/adnet/AdEventHandlers.h"

#include <algorithm>

namespace lapline {

int AdEventHandlers::add(Handler h) {
  int id = nextId_++;
  handlers_.push_back({id, std::move(h)});
  return id;
}

void AdEventHandlers::remove(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

bool AdEventHandlers::contains(int id) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
}

void AdEventHandlers::fire(const std::string& eventName, const std::string& msg) {
  // A snapshot, because a handler may add or remove handlers (a broker of a new scene
  // registering, one of an old scene going away).
  std::vector<Entry> snapshot = handlers_;
  for (auto& e : snapshot)
    if (contains(e.id)) e.fn(eventName, msg);
}

}  // namespace lapline
