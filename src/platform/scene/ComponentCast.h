#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace lapline {

// dynamic_cast<T*> of a component, remembered per dynamic type: for one most-derived type (and
// one place of the pointer in it) a cast to T always moves the pointer by the same amount or
// always fails, so after the first cast of each kind the answer is a table look-up. Scenes ask
// "the first T" and "every T" over a thousand components whenever they change (a car's brake
// lamps going on and off), and every failed step of dynamic_cast compares type names.
template <class T, class C>
T* componentCast(C* c) {
  if (!c) return nullptr;
  // The key: the dynamic type, and where `c` sits in its complete object (a type could hold
  // its base more than once).
  const std::type_info* type = &typeid(*c);
  const std::ptrdiff_t top = reinterpret_cast<const char*>(c) - static_cast<const char*>(dynamic_cast<const void*>(c));
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t top = 0;
    std::ptrdiff_t shift = 0;
    bool is = false;
  };
  constexpr size_t kSlots = 256;  // far more than the game's component types
  // Each thread's table is made when that thread first casts: as a thread_local array it sat in
  // every thread's static TLS (8 KB per instantiation, some 300 KB in all), written out for each
  // of the GL driver's thirty threads, which never cast.
  thread_local std::unique_ptr<Slot[]> table;
  if (!table) table.reset(new Slot[kSlots]());
  Slot* slots = table.get();
  const size_t hash = (reinterpret_cast<std::uintptr_t>(type) >> 4) ^ static_cast<size_t>(top);
  for (size_t i = 0; i < kSlots; ++i) {
    Slot& s = slots[(hash + i) % kSlots];
    if (s.type == type && s.top == top) {
      if (!s.is) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<C>*>(c)) + s.shift);
    }
    if (!s.type) {
      T* t = dynamic_cast<T*>(c);
      s.type = type;
      s.top = top;
      s.is = t != nullptr;
      s.shift = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
      return t;
    }
  }
  return dynamic_cast<T*>(c);  // the table is full: the plain cast
}

}  // namespace lapline
