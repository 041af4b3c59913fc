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
  EXPECT_TRUE(registerType<Twice>("Twice", [](TypeBuilder<Twice>& t) {
    t.field("speed", &Twice::speed).field("speed", &Twice::other).op("Go", &Twice::Go).op("Go", &Twice::Go);
    t.value("shared", &Twice::shared).value("shared", &Twice::shared);
  }, reg));
  EXPECT_FALSE(registerType<Twice>("Twice", [](TypeBuilder<Twice>& t) { t.field("late", &Twice::other); }, reg));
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
  EXPECT_EQ(t.speed, 7);
  EXPECT_EQ(t.other, 0);
}

}  // namespace
