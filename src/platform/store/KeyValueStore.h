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
};

// The store's memory: every value, plus the writes not yet durable. Reads never touch the file.
class KeyValueStore {
 public:
  explicit KeyValueStore(std::map<std::string, StoredValue> initial = {}, std::unique_ptr<StoreFile> file = nullptr);
  ~KeyValueStore();

  int getInt(const std::string& key) const;
  std::string getString(const std::string& key) const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();
  // Makes every pending write durable in one transaction. Nothing pending: returns at once.
  // A refused write is logged and stays pending for the next flush.
  void flush();

  bool pending() const { return clearAll_ || !changes_.empty(); }
  bool hasFile() const { return file_ != nullptr; }
  const std::unordered_map<std::string, StoredValue>& values() const { return values_; }

 private:
  void set(const std::string& key, StoredValue v);

  std::unordered_map<std::string, StoredValue> values_;  // read far more often than written
  std::map<std::string, std::optional<StoredValue>> changes_;
  bool clearAll_ = false;
  bool failing_ = false;  // the last flush was refused (log the recovery once)
  std::unique_ptr<StoreFile> file_;
};

}  // namespace lapline
