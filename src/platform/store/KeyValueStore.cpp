#include "platform/store/KeyValueStore.h"

#include "platform/core/Log.h"

namespace lapline {

KeyValueStore::KeyValueStore(std::map<std::string, StoredValue> initial, std::unique_ptr<StoreFile> file)
    : values_(initial.begin(), initial.end()), file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  Log::warning("Store: key \"" + key + "\" holds a string, read as an integer: 0");
  return 0;
}

std::string KeyValueStore::getString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  Log::warning("Store: key \"" + key + "\" holds an integer, read as a string: empty");
  return {};
}

void KeyValueStore::set(const std::string& key, StoredValue v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;  // already stored or pending as is
  values_[key] = v;
  changes_[key] = std::move(v);
}

void KeyValueStore::setInt(const std::string& key, int value) { set(key, value); }

void KeyValueStore::setString(const std::string& key, const std::string& value) { set(key, value); }

void KeyValueStore::deleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  if (clearAll_)
    changes_.erase(key);  // the pending delete-all removes it from the file already
  else
    changes_[key] = std::nullopt;
}

void KeyValueStore::deleteAll() {
  values_.clear();
  changes_.clear();
  clearAll_ = true;
}

void KeyValueStore::flush() {
  if (!pending()) return;
  if (!file_) {
    changes_.clear();
    clearAll_ = false;
    return;
  }
  std::string err = file_->commit(clearAll_, changes_);
  if (!err.empty()) {
    Log::error("Store: could not save " + std::to_string(changes_.size() + (clearAll_ ? 1 : 0)) +
               " pending change(s), keeping them in memory and retrying at the next flush: " + err);
    failing_ = true;
    return;
  }
  if (failing_) Log::info("Store: pending changes saved");
  failing_ = false;
  changes_.clear();
  clearAll_ = false;
}

}  // namespace lapline
