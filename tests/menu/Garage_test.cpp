// The garage: showcase, colour picker, race car colour and the frame-rate marker.
#include <gtest/gtest.h>

#include "menu/AppliedTexture.h"
#include "menu/CarSelectionGarage.h"
#include "menu/ChangeTexture.h"
#include "menu/MenuFixture.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline::test {
namespace {

// Works on the real menu scene. openGarage() also runs a frame after opening the panel, because
// the colour picker starts up then; stored colours therefore have to be set before it is called.
class GarageTest : public MenuFixture {
 protected:
  void openGarage() {
    load();
    menu().Garage();
    world().frames(1);
  }
  ChangeTexture& picker() { return *panel("Garage").getComponent<ChangeTexture>(); }
  std::string bodyMaterial() { return obj("/Showroom/Car1/Body").getComponent<MeshRenderer>()->material.name; }
  // Which car stands on the show spot, and which bodies are visible.
  std::string showcase() {
    std::string s;
    for (int i = 1; i <= 4; ++i) {
      SceneObject& car = obj("/Showroom/Car" + std::to_string(i));
      // Writes two characters per car: S for the show spot at the origin, P for the parking spot
      // 50 units behind it, ? for anywhere else, then + or - for a visible or hidden body.
      // "P-S+P-P-" thus means that car 2 is on show.
      s += car.transform().position() == Vector3(0, 0, 0) ? "S" : car.transform().position() == Vector3(0, 0, -50) ? "P" : "?";
      s += car.findChild("Body")->activeSelf() ? "+" : "-";
    }
    return s;
  }
};

TEST_F(GarageTest, NextcharacterCyclesTheFourCars) {
  load();
  auto* g = obj("/Showroom").getComponent<CarSelectionGarage>();
  const char* expected[] = {"P-S+P-P-", "P-P-S+P-", "P-P-P-S+", "S+P-P-P-"};
  for (int step = 0; step < 4; ++step) {
    g->Nextcharacter();
    EXPECT_EQ(showcase(), expected[step]) << step;
    // CharacterInt counts from 1: steps 0 to 3 give 2, 3, 4 and then 1 again.
    EXPECT_EQ(g->CharacterInt, (step + 1) % 4 + 1);
  }
  // Unlike the forward step, going back from car 1 does not wrap to car 4; the showcase stays as
  // it is.
  g->PreviousCharacter();
  EXPECT_EQ(showcase(), "S+P-P-P-");
  // 5 is outside the range 1 to 4, so no car moves and a message is logged instead.
  g->CharacterInt = 5;
  g->Nextcharacter();
  EXPECT_EQ(showcase(), "S+P-P-P-");
  EXPECT_TRUE(world().logged("Koi masla Teher gaya hai"));
}

TEST_F(GarageTest, ColourStepsWrapAndStoreAtOnce) {
  openGarage();
  EXPECT_TRUE(world().logged("Total Cars : 20"));
  EXPECT_EQ(bodyMaterial(), "carPaint00");  // no stored colour: the scene's material
  // With 20 colours and no stored key the index starts at 0, so one step back wraps to 19 and the
  // next step forward returns to 0. Each step writes the key without waiting for a frame.
  picker().Previous();
  EXPECT_EQ(Store::getInt("CarColor"), 19);
  EXPECT_EQ(bodyMaterial(), "carPaint19");
  picker().Next();
  EXPECT_EQ(Store::getInt("CarColor"), 0);
  picker().Next();
  EXPECT_EQ(bodyMaterial(), "carPaint01");
  world().frames(1);
  EXPECT_TRUE(world().logged("Current Index : 1"));
}

TEST_F(GarageTest, AColourOutsideTheListChangesNothing) {
  Store::setInt("CarColor", 25);
  openGarage();
  EXPECT_EQ(bodyMaterial(), "carPaint00");
  // The stored number is taken over as it is; the range is checked when a material is to be
  // applied, not when the number is read.
  EXPECT_EQ(picker().textureNum, 25);
  // Shrinking the list makes 9 its last index. The step to 10 therefore moves textureNum but
  // leaves both the material and the key alone.
  picker().CarColor.resize(10);
  picker().textureNum = 9;
  picker().Next();  // 10 is past this list's end: nothing shown, nothing stored
  EXPECT_EQ(picker().textureNum, 10);
  EXPECT_EQ(Store::getInt("CarColor"), 25);
  EXPECT_EQ(world().errorCount(), 0);
}

TEST_F(GarageTest, StoredColourIsShownAndBackReturnsToTheMainMenu) {
  Store::setInt("CarColor", 7);
  Store::setInt("FirstRace", 1);
  openGarage();
  EXPECT_EQ(bodyMaterial(), "carPaint07");
  // The shared instance refers to this scene's picker once it has started.
  EXPECT_EQ(ChangeTexture::instance.get(), &picker());
  EXPECT_TRUE(obj("/Canvas/Garage/Notice").activeSelf());
  WidgetEvents::click(obj("/Canvas/Garage/Notice/OK"));
  EXPECT_FALSE(obj("/Canvas/Garage/Notice").activeSelf());
  WidgetEvents::click(obj("/Canvas/Garage/Back"));
  EXPECT_FALSE(on("Garage"));
  EXPECT_TRUE(on("MainMenu"));
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_EQ(Store::getInt("SelectedPlayerCar"), 1);
}

TEST(AppliedTextureTest, RaceCarWearsTheStoredColour) {
  struct Row {
    int stored;  // -1: absent
    const char* material;
  };
  // An absent key counts as colour 0. With three colours the last valid index is 2, so 3 is the
  // first one past the end; it and the negative number keep the scene's material.
  const Row rows[] = {{-1, "c0"}, {2, "c2"}, {3, "scene"}, {-5, "scene"}};
  for (const Row& r : rows) {
    // A new world per row empties the store, which the row with the absent key relies on.
    TestWorld w;
    if (r.stored != -1) Store::setInt("CarColor", r.stored);
    Scene& s = w.loadText(R"({"objects": [{"name": "Car", "components": [
      {"type": "MeshRenderer", "material": "scene"},
      {"type": "AppliedTexture", "CarColor": ["c0", "c1", "c2"], "CarRenderer": "/Car"}]}]})");
    w.frames(1);
    EXPECT_EQ(s.find("/Car")->getComponent<MeshRenderer>()->material.name, r.material) << r.stored;
    EXPECT_EQ(w.errorCount(), 0);
  }
}

}  // namespace
}  // namespace lapline::test
