#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace lapline {

// One stored value: an integer or a string.
using StoredValue = std::variant<int, std::string>;

// Where a KeyValueStore makes its writes durable. Main thread only.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  // Writes in one transaction: first, if `clearAll`, every key is removed; then each entry of
  // `changes` is stored (a value) or removed (nullopt). Returns an error text, empty on success;
  // on error nothing of it is applied.
  virtual std::string commit(bool clearAll, const std::map<std::string, std::optional<StoredValue>>& changes) = 0;
  // Only for a file whose values the store could not read when it began: tries to read them
  // now. True with `values` filled once they could be read; `rewrite` set when they are not in
  // a file that can be written (the store then keeps all of them pending). False with `error`.
  virtual bool readLate(std::map<std::string, StoredValue>& values, bool& rewrite, std::string& error) {
    (void)values;
    (void)rewrite;
    error = "the store's file cannot be read";
    return false;
  }
};

// The store's memory: every value, plus the writes not yet durable. Reads never touch the file.
//
// When the file's values could not be read at the start (`valuesKnown` false: the data folder
// not writable yet, a full disk), the first flush that reaches the file merges: the file's
// values first, then only the keys this session wrote, by the rule of each write:
//   - a plain write, or a delete of a key the session had written, replaces the file's value;
//   - a first launch's default (setDefaultInt) is kept only if the file does not hold the key;
//   - raiseInt keeps the larger of the two, addInt adds its amounts to the file's value.
// So a value the player never changed in this session never overwrites the file's. deleteAll
// still empties the file: the player asked for it.
class KeyValueStore {
 public:
  explicit KeyValueStore(std::map<std::string, StoredValue> initial = {}, std::unique_ptr<StoreFile> file = nullptr,
                         bool valuesKnown = true);
  ~KeyValueStore();

  int getInt(const std::string& key) const;
  std::string getString(const std::string& key) const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  // A first launch's default: the same as setInt, except that when the file's values were
  // unknown the file's own value wins.
  void setDefaultInt(const std::string& key, int value);
  // Stores the larger of the stored integer and `value` (progress that must never fall).
  void raiseInt(const std::string& key, int value);
  // Adds `amount` to the stored integer, stopping at the int range (a balance).
  void addInt(const std::string& key, int amount);
  void deleteKey(const std::string& key);
  void deleteAll();
  // Makes every pending write durable in one transaction. Nothing pending: returns at once.
  // A refused write is logged and stays pending for the next flush.
  void flush();
  // Every value becomes pending (they are not yet in a file that can be written).
  void markAllPending();

  bool pending() const { return clearAll_ || !changes_.empty(); }
  bool hasFile() const { return file_ != nullptr; }
  bool valuesKnown() const { return known_; }
  const std::unordered_map<std::string, StoredValue>& values() const { return values_; }

 private:
  // How a write made while the file's values are unknown meets the file's value.
  enum class Rule { Replace, IfAbsent, AtLeast, Add };
  void set(const std::string& key, StoredValue v, Rule rule, int amount = 0);
  void merge(std::map<std::string, StoredValue> file, bool rewrite);

  std::unordered_map<std::string, StoredValue> values_;  // read far more often than written
  std::map<std::string, std::optional<StoredValue>> changes_;
  // Only while !known_: the keys whose pending write is not a plain Replace, with the rule
  // and, for Add, the sum of the amounts added this session.
  std::map<std::string, std::pair<Rule, long long>> rules_;
  bool clearAll_ = false;
  bool known_ = true;
  bool failing_ = false;  // the last flush was refused (log the recovery once)
  std::unique_ptr<StoreFile> file_;
};

}  // namespace lapline
