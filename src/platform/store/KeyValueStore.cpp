/*
 * Serves reads from an in-memory map and queues writes as per-key changes until flush commits them
 * together. The integer and string writers all go through set, which updates the map and the queue
 * side by side; deletes queue an empty entry instead. While the file's values are unknown, set
 * also records how a write relates to the unseen value, and flush must read the file and merge by
 * those rules before it may commit. A failed read or commit leaves the queue intact, so calling
 * flush again is the retry.
 */
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <climits>

#include "platform/core/Log.h"
#include "platform/system/WriteFaults.h"

namespace lapline {
namespace {

// Clamps to the int range instead of wrapping: INT_MAX + 1 gives INT_MAX.
int saturated(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Without a file there is nothing left to learn, so the values count as known. known_ is declared
// before file_, so the parameter is tested before it is moved from.
KeyValueStore::KeyValueStore(std::map<std::string, StoredValue> initial, std::unique_ptr<StoreFile> file,
                             bool valuesKnown)
    : values_(initial.begin(), initial.end()), known_(valuesKnown || !file), file_(std::move(file)) {}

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

void KeyValueStore::set(const std::string& key, StoredValue v, Rule rule, int amount) {
  auto it = values_.find(key);
  auto r = rules_.find(key);
  // A player's write of the value a default already put there still makes it the player's.
  const bool claims = !known_ && rule == Rule::Replace && r != rules_.end();
  // Skipping an equal value keeps the queue small, but a claiming write must go on so that its
  // rule is dropped below.
  if (it != values_.end() && it->second == v && !claims) return;  // already stored or pending as is
  if (!known_) {
    // A key the session has not written yet: the file's value is unknown.
    const bool fresh = it == values_.end() && changes_.count(key) == 0 && !clearAll_;
    if (rule == Rule::Replace) {
      // No entry in rules_ means Replace, so erasing the rule is what makes the write absolute.
      if (r != rules_.end()) rules_.erase(r);
    } else if (fresh) {
      rules_[key] = {rule, amount};
    } else if (r != rules_.end() && rule != Rule::IfAbsent &&
               (r->second.first == Rule::IfAbsent || r->second.first == rule)) {
      // A default raised or added to, or the same rule again: still relative to the file.
      long long sum = r->second.first == Rule::Add ? r->second.second + amount : amount;
      // With Add recorded at 30, a further addInt of 20 stores 50 here; a default that is added to
      // starts from the new amount alone.
      r->second = {rule, sum};
    } else if (r != rules_.end() && rule != Rule::IfAbsent) {
      rules_.erase(r);
    }
    // A default over a write of this session leaves that write's rule.
  }
  // Copy first, since the next line moves v away.
  values_[key] = v;
  changes_[key] = std::move(v);
}

void KeyValueStore::setInt(const std::string& key, int value) { set(key, value, Rule::Replace); }

void KeyValueStore::setString(const std::string& key, const std::string& value) {
  set(key, value, Rule::Replace);
}

void KeyValueStore::setDefaultInt(const std::string& key, int value) { set(key, value, Rule::IfAbsent); }

// Both read as getInt does: absent is 0, a string is 0 with a warning.
void KeyValueStore::raiseInt(const std::string& key, int value) {
  set(key, std::max(getInt(key), value), Rule::AtLeast);
}

void KeyValueStore::addInt(const std::string& key, int amount) {
  set(key, saturated(static_cast<long long>(getInt(key)) + amount), Rule::Add, amount);
}

void KeyValueStore::deleteKey(const std::string& key) {
  // A key missing from memory queues nothing, so the file keeps any value it holds for it.
  if (values_.erase(key) == 0) return;
  // A default the session wrote and took back again leaves the file's value alone.
  auto r = rules_.find(key);
  if (r != rules_.end() && r->second.first != Rule::IfAbsent) rules_.erase(r);
  if (clearAll_)
    changes_.erase(key);  // the pending delete-all removes it from the file already
  else
    changes_[key] = std::nullopt;
}

void KeyValueStore::deleteAll() {
  values_.clear();
  changes_.clear();
  // Later writes land on an emptied file, so they need no rule; set records none while clearAll_
  // is true.
  rules_.clear();
  clearAll_ = true;
}

void KeyValueStore::markAllPending() {
  for (const auto& [key, value] : values_) changes_[key] = value;
}

void KeyValueStore::merge(std::map<std::string, StoredValue> file, bool rewrite) {
  std::unordered_map<std::string, StoredValue> result;
  // After a delete-all the file's values are left out, so each change below meets an absent key.
  if (!clearAll_) result.insert(file.begin(), file.end());
  std::map<std::string, std::optional<StoredValue>> changes;
  for (const auto& [key, change] : changes_) {
    auto r = rules_.find(key);
    const Rule rule = r == rules_.end() ? Rule::Replace : r->second.first;
    auto have = result.find(key);
    std::optional<StoredValue> before;
    if (have != result.end()) before = have->second;
    const int* fileInt = before ? std::get_if<int>(&*before) : nullptr;
    std::optional<StoredValue> out = change;
    if (before && rule == Rule::IfAbsent) out = before;
    if (change && before) {
      // The change is an int here: only raiseInt sets AtLeast, and a plain write or a delete drops
      // the rule. If the file holds a string, the session's value stands.
      if (rule == Rule::AtLeast && fileInt) out = std::max(*fileInt, std::get<int>(*change));
      // Uses the summed amounts, not the session's value: file 100 with 30 and 20 added gives 150,
      // although memory showed 50.
      if (rule == Rule::Add && fileInt) out = saturated(*fileInt + r->second.second);
    }
    if (out)
      result[key] = *out;
    else
      result.erase(key);
    // A result equal to the file's value needs no write, so a merge can leave nothing pending.
    if (clearAll_ || out != before) changes[key] = out;
  }
  values_ = std::move(result);
  changes_ = std::move(changes);
  rules_.clear();
  known_ = true;
  // Must follow the assignment to values_, because it queues the merged values.
  if (rewrite) markAllPending();
}

void KeyValueStore::flush() {
  if (!pending()) return;
  if (!file_) {
    // With nowhere to write, dropping the queue keeps it from growing and makes pending() false.
    changes_.clear();
    clearAll_ = false;
    return;
  }
  const size_t count = changes_.size() + (clearAll_ ? 1 : 0);
  if (!known_) {
    std::map<std::string, StoredValue> fileValues;
    bool rewrite = false;
    std::string err;
    if (!file_->readLate(fileValues, rewrite, err)) {
      Log::error("Store: could not save " + std::to_string(count) +
                 " pending change(s), keeping them in memory and retrying at the next flush: " + err);
      failing_ = true;
      return;
    }
    const size_t n = fileValues.size();
    merge(std::move(fileValues), rewrite);
    Log::info("Store: the file can be read again; kept its " + std::to_string(n) +
              " value(s) and applied this session's changes on top");
    if (!pending()) {
      failing_ = false;
      return;
    }
  }
  // A merge has already set known_, so if this commit is refused the next flush retries it without
  // reading the file again.
  std::string err = WriteFaults::proceed() ? file_->commit(clearAll_, changes_) : "an injected write fault";
  if (!err.empty()) {
    Log::error("Store: could not save " + std::to_string(changes_.size() + (clearAll_ ? 1 : 0)) +
               " pending change(s), keeping them in memory and retrying at the next flush: " + err);
    failing_ = true;
    return;
  }
  if (failing_) Log::info("Store: pending changes saved");
  failing_ = false;
  // Cleared only after success; a refused commit applied nothing, so the whole batch has to stay.
  changes_.clear();
  clearAll_ = false;
}

}  // namespace lapline
