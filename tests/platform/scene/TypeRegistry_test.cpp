/*
 * Registers small classes and checks what the registry keeps, refuses and reports. Refusals are
 * collected as texts in problems(), in the order they occur, while lookups go on serving the first
 * record. Apart from the first test, which reads the shared registry and wants it free of
 * problems, each test fills a local one, so its deliberate clashes stay out of the shared list.
 */
#include <gtest/gtest.h>

#include "platform/scene/Behaviour.h"
#include "platform/scene/TypeRegistry.h"

using namespace lapline;

namespace {

class Twice : public Behaviour {
 public:
  int speed = 0;
  int other = 0;
  static inline int shared = 0;
  void Go() {}
};

TEST(TypeRegistry, EveryRegistrationOfTheGameIsAccepted) {
  EXPECT_EQ(TypeRegistry::get().problems(), std::vector<std::string>{});
}

TEST(TypeRegistry, NamesRegisteredTwiceAreRefusedAndTheFirstRecordStays) {
  TypeRegistry reg;
  // Repeated members inside the block are refused one by one, yet the type itself is registered
  // and the call returns true. Only the repeated type name below returns false.
  EXPECT_TRUE(registerType<Twice>("Twice", [](TypeBuilder<Twice>& t) {
    t.field("speed", &Twice::speed).field("speed", &Twice::other).op("Go", &Twice::Go).op("Go", &Twice::Go);
    t.value("shared", &Twice::shared).value("shared", &Twice::shared);
  }, reg));
  EXPECT_FALSE(registerType<Twice>("Twice", [](TypeBuilder<Twice>& t) { t.field("late", &Twice::other); }, reg));
  // Values added outside a type's own block share the same "Twice.shared" name, so this clashes
  // too.
  ValueBuilder("Twice", reg).value("shared", &Twice::shared);

  EXPECT_EQ(reg.problems(), (std::vector<std::string>{
                                "field 'speed' of Twice is registered twice; the second is refused",
                                "operation 'Go' of Twice is registered twice; the second is refused",
                                "value 'Twice.shared' is registered twice; the second is refused",
                                "type 'Twice' is registered twice; the second is refused",
                                "value 'Twice.shared' is registered twice; the second is refused"}));
  // The lookups by name and by C++ type both reach the first record, which still works.
  const TypeInfo* byName = reg.findType("Twice");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(reg.findType(typeid(Twice)), byName);
  EXPECT_EQ(byName->field("late"), nullptr);
  Twice t;
  ReadContext ctx;
  byName->field("speed")->read(t, Json(7), ctx);
  // The second "speed" pointed at `other`, so a 7 here and a 0 there prove that the first one was
  // kept.
  EXPECT_EQ(t.speed, 7);
  EXPECT_EQ(t.other, 0);
}

class Shape : public Behaviour {
 public:
  float friction = 0.5f;
  void Poke() {}
};
class Ball : public Shape {
 public:
  float radius = 1;
};
class Stray : public Ball {};

TEST(TypeRegistry, ADerivedTypeHasItsBasesFieldsAndOperationsWhicheverRegistersFirst) {
  TypeRegistry reg;
  // Derived before base, as two files may run their registration blocks.
  registerType<Ball>("Ball", [](TypeBuilder<Ball>& t) { t.base<Shape>().field("radius", &Ball::radius); }, reg);
  // The final false leaves `create` empty, so Shape can only serve as a base.
  registerType<Shape>("Shape", [](TypeBuilder<Shape>& t) { t.field("friction", &Shape::friction).op("Poke", &Shape::Poke); }, reg, false);
  // friction belongs to Shape, two steps up, but the problem names Ball, the direct base through
  // which it is found.
  registerType<Stray>("Stray", [](TypeBuilder<Stray>& t) { t.base<Ball>().field("friction", &Stray::friction); }, reg);
  const TypeInfo* ball = reg.findType("Ball");
  ASSERT_NE(ball->field("friction"), nullptr);
  EXPECT_NE(ball->op("Poke"), nullptr);
  EXPECT_EQ(ball->field("nothing"), nullptr);
  Ball b;
  ReadContext ctx;
  ball->field("friction")->read(b, Json(0.25), ctx);
  EXPECT_FLOAT_EQ(b.friction, 0.25f);
  EXPECT_FALSE(reg.findType("Shape")->create) << "a base lends its fields; a scene cannot make one";
  EXPECT_EQ(reg.problems(), std::vector<std::string>{"field 'friction' of Stray is also a field of its base Ball"});

  TypeRegistry orphan;
  registerType<Ball>("Ball", [](TypeBuilder<Ball>& t) { t.base<Shape>(); }, orphan);
  // Ball also came before its base above and caused no problem there; here Shape is never
  // registered, so the gap is reported.
  EXPECT_EQ(orphan.problems(), std::vector<std::string>{"the base of Ball is not a registered type"});
}

}  // namespace
