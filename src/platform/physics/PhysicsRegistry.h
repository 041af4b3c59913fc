#pragma once
// Included only by the physics folder's .cpp files.
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lapline {

// Records by component, iterated in the order they were added (the scene's order of onEnable),
// never by address: the wheels and bodies are solved in this order, so every run of the same
// scene gives the same result. Erasing leaves a hole that iteration skips; holes are closed
// up once they are half the list, so erasing is constant time on average (a scene of many
// thousands of colliders unloads in linear time). Never erase while iterating.
template <class K, class V>
class Registry {
 public:
  using Item = std::pair<K*, std::unique_ptr<V>>;
  std::unique_ptr<V>& operator[](K* k) {
    auto it = index_.find(k);
    if (it != index_.end()) return items_[it->second].second;
    index_[k] = items_.size();
    items_.emplace_back(k, nullptr);
    return items_.back().second;
  }
  V* find(K* k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : items_[it->second].second.get();
  }
  bool contains(K* k) const { return index_.count(k) != 0; }
  void erase(K* k) {
    auto it = index_.find(k);
    if (it == index_.end()) return;
    items_[it->second] = Item{nullptr, nullptr};
    index_.erase(it);
    if (++holes_ * 2 > items_.size()) compact();
  }
  size_t size() const { return index_.size(); }

  template <class It>
  class Iter {
   public:
    Iter(It at, It end) : at_(at), end_(end) { skip(); }
    auto& operator*() const { return *at_; }
    auto* operator->() const { return &*at_; }
    Iter& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator==(const Iter& o) const { return at_ == o.at_; }
    bool operator!=(const Iter& o) const { return at_ != o.at_; }

   private:
    void skip() {
      while (at_ != end_ && at_->first == nullptr) ++at_;
    }
    It at_, end_;
  };
  using iterator = Iter<typename std::vector<Item>::iterator>;
  using const_iterator = Iter<typename std::vector<Item>::const_iterator>;
  iterator begin() { return {items_.begin(), items_.end()}; }
  iterator end() { return {items_.end(), items_.end()}; }
  const_iterator begin() const { return {items_.begin(), items_.end()}; }
  const_iterator end() const { return {items_.end(), items_.end()}; }

 private:
  void compact() {
    std::erase_if(items_, [](const Item& i) { return i.first == nullptr; });
    for (size_t i = 0; i < items_.size(); ++i) index_[items_[i].first] = i;
    holes_ = 0;
  }
  std::vector<Item> items_;
  std::unordered_map<K*, size_t> index_;
  size_t holes_ = 0;
};

}  // namespace lapline
