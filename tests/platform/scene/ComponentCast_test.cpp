// The remembered component cast against dynamic_cast: the same pointer, or none, for every
// kind of cast a scene asks, however often and in whatever order it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentCast.h"

namespace lapline {
namespace {

struct Steering {  // an interface a component may also be (a cross-cast)
  virtual ~Steering() = default;
  int lock = 3;
};
struct Base : Component {};
struct Left : Base {
  double pad[3] = {};
};
struct Right : Base, Steering {};
struct Far : Right {};
struct Alone : Component, Steering {
  char pad[40] = {};
};

template <class T>
void expectSame(const std::vector<Component*>& all) {
  for (int round = 0; round < 3; ++round)
    for (Component* c : all) EXPECT_EQ(componentCast<T>(c), dynamic_cast<T*>(c)) << typeid(*c).name() << " as " << typeid(T).name();
}

TEST(ComponentCast, AnswersAsDynamicCastDoes) {
  std::vector<std::unique_ptr<Component>> owned;
  owned.push_back(std::make_unique<Left>());
  owned.push_back(std::make_unique<Right>());
  owned.push_back(std::make_unique<Far>());
  owned.push_back(std::make_unique<Alone>());
  owned.push_back(std::make_unique<Base>());
  owned.push_back(std::make_unique<Right>());
  std::vector<Component*> all;
  for (auto& c : owned) all.push_back(c.get());
  expectSame<Base>(all);
  expectSame<Left>(all);
  expectSame<Right>(all);
  expectSame<Far>(all);
  expectSame<Steering>(all);  // across to an interface that sits after the component part
  expectSame<Alone>(all);
  expectSame<Component>(all);
  EXPECT_EQ(componentCast<Left>(static_cast<Component*>(nullptr)), nullptr);
  // The interface reached through the remembered shift is the object's own.
  EXPECT_EQ(componentCast<Steering>(all[3])->lock, 3);
  const Component* constant = all[2];
  EXPECT_EQ(componentCast<const Right>(constant), dynamic_cast<const Right*>(constant));
}

}  // namespace
}  // namespace lapline
