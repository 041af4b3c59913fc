#pragma once
#include <memory>

namespace lapline {

class Object;

// Shared by an object and every handle to it; cleared the moment the object is destroyed.
struct LifeBlock {
  Object* object;
};

// Base of scene objects and components: anything a handle can point to.
class Object {
 public:
  Object() : life_(std::make_shared<LifeBlock>(LifeBlock{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->object = nullptr; }

  bool isAlive() const { return life_->object != nullptr; }
  const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }

 protected:
  // Handles read empty from now on; the memory lives until the end of the frame.
  void markDead() { life_->object = nullptr; }

 private:
  std::shared_ptr<LifeBlock> life_;
};

// A reference to an object or component that reads as empty once it is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* p) { set(p); }  // NOLINT: handles convert from pointers like smart pointers do
  void set(T* p) { block_ = p ? static_cast<const Object*>(p)->lifeBlock() : nullptr; }
  void reset() { block_.reset(); }
  T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }

 private:
  std::shared_ptr<LifeBlock> block_;
};

}  // namespace lapline
