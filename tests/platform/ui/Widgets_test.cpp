// Values of the widgets as code and players set them.
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WidgetDrawList.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// The slider's value comes before its range in the JSON, so it cannot be judged on its own as it
// is read: 12 has to end up at 10 once the range 2 to 10 is known.
TEST(WidgetsTest, ValuesAreClampedWhateverOrderTheFileGivesThem) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 1.7}]},
    {"name": "S", "components": [{"type": "Slider", "value": 12, "minValue": 2, "maxValue": 10, "wholeNumbers": true}]}]})");
  auto* bar = s.find("/Bar")->getComponent<Image>();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  bar->setFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  auto* slider = s.find("/S")->getComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  // 3.4 lies inside the range, so only wholeNumbers acts on it and rounds it to 3.
  slider->playerSet(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
}

// The field starts with "old", and playerType replaces that text rather than adding to it, drops
// the characters the type refuses and leaves the field without focus.
TEST(WidgetsTest, ContentTypesAcceptTheirCharacters) {
  struct Row {
    ContentType type;
    int limit;
    const char* typed;
    const char* kept;
  };
  // A limit of 0 means no limit. A minus counts only in first place, so "-1-2" keeps "-12", and a
  // decimal keeps one point, so "-1.2.5" becomes "-1.25".
  const Row rows[] = {
      {ContentType::Standard, 0, "Sam O'Neil!", "Sam O'Neil!"},
      {ContentType::Standard, 3, "Zoë√x", "Zoë"},  // the limit counts characters, not bytes
      {ContentType::Digits, 0, "-1a2.3", "123"},
      {ContentType::IntegerNumber, 0, "-1-2", "-12"},
      {ContentType::DecimalNumber, 0, "-1.2.5", "-1.25"},
      {ContentType::Alphanumeric, 0, "a b_1", "ab1"},
  };
  for (const Row& r : rows) {
    test::TestWorld w;
    Scene& s = w.loadText(R"({"objects": [{"name": "F", "components": [{"type": "InputField", "text": "old"}]}]})");
    auto* f = s.find("/F")->getComponent<InputField>();
    f->contentType = r.type;
    f->characterLimit = r.limit;
    ASSERT_TRUE(f->playerType(r.typed));
    EXPECT_EQ(f->text, r.kept) << r.typed;
    EXPECT_FALSE(f->isFocused());
  }
}

// The reference screen is 1280 x 720. At 1920 x 720 the height holds the scale at 1 and the 640
// spare pixels are split evenly, so the panel's x is 100 + 320 = 420.
TEST(WidgetsTest, DrawListScalesNestedRectsInSceneOrder) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Panel", "components": [{"type": "Image", "rect": [100, 50, 400, 300], "sprite": "panel"}], "children": [
      {"name": "Title", "components": [{"type": "Text", "rect": [10, 20, 200, 40], "text": "Hi", "fontSize": 20}]},
      {"name": "Off", "active": false, "components": [{"type": "Image"}]}]}]})");
  // A 2560 x 1440 screen doubles everything.
  auto shapes = WidgetDrawList::build(s, 2560, 1440);
  // The inactive object gives no shape, which leaves the panel and then its label.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].rect, (UiRect{200, 100, 800, 600}));
  EXPECT_EQ(shapes[0].sprite, "panel");
  EXPECT_EQ(shapes[1].kind, WidgetShape::Kind::Label);
  // A child's rect is relative to its parent: (100 + 10, 50 + 20) is (110, 70), doubled to (220,
  // 140).
  EXPECT_EQ(shapes[1].rect, (UiRect{220, 140, 400, 80}));
  EXPECT_FLOAT_EQ(shapes[1].fontSize, 40.0f);
  // A wider screen keeps the reference shape and centres it.
  EXPECT_EQ(WidgetDrawList::build(s, 1920, 720)[0].rect, (UiRect{420, 50, 400, 300}));
}

// A focused field's caret: at the start of its placeholder while the field is empty (a centred
// empty text would put it across the placeholder's middle), in its text once something is typed.
TEST(WidgetsTest, AnEmptyFieldsCaretStandsAtItsPlaceholdersStart) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "F", "components": [{"type": "Image", "rect": [0, 0, 400, 60]},
                                 {"type": "InputField", "textComponent": "/F/Text", "placeholder": "/F/Hint"}],
     "children": [
      {"name": "Text", "components": [{"type": "Text", "rect": [0, 0, 400, 60], "alignment": "MiddleCenter"}]},
      {"name": "Hint", "components": [{"type": "Text", "rect": [0, 0, 400, 60], "text": "Your name", "alignment": "MiddleCenter"}]}]}]})");
  auto* f = s.find("/F")->getComponent<InputField>();
  ASSERT_TRUE(f->focus());
  auto caretOf = [&](const char* path) {
    const SceneObject* o = s.find(path);
    for (const WidgetShape& sh : WidgetDrawList::build(s, 1280, 720))
      if (sh.object == o) return sh.caret;
    return -2;
  };
  EXPECT_EQ(caretOf("/F/Hint"), 0);
  EXPECT_EQ(caretOf("/F/Text"), -1);
  // Typed (the scenario's way leaves focus), shown as the field's late update shows it, focused
  // again: the caret at the text's end.
  ASSERT_TRUE(f->playerType("Al"));
  f->onLateFrame();
  ASSERT_TRUE(f->focus());
  EXPECT_EQ(caretOf("/F/Hint"), -2) << "the placeholder is hidden";
  EXPECT_EQ(caretOf("/F/Text"), 2);
  f->endEdit(false);
}

// A backdrop or dimming that covers the reference screen covers the whole window at any
// aspect ratio; anything smaller keeps the reference's shape, centred.
TEST(WidgetsTest, AFullScreenPictureCoversTheWholeWindow) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Dim", "components": [{"type": "Image", "rect": [0, 0, 1280, 720], "color": "#101822f0"}], "children": [
      {"name": "Box", "components": [{"type": "Image", "rect": [0, 0, 1280, 360], "color": "#ffffff"}]}]}]})");
  struct Row {
    int w, h;
    UiRect dim, box;
  };
  const Row rows[] = {
      {1000, 700, {0, 0, 1000, 700}, {0, 68.75f, 1000, 281.25f}},
      {1920, 720, {0, 0, 1920, 720}, {320, 0, 1280, 360}},
      {1280, 720, {0, 0, 1280, 720}, {0, 0, 1280, 360}},
  };
  for (const Row& r : rows) {
    auto shapes = WidgetDrawList::build(s, r.w, r.h);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rect, r.dim) << r.w << "x" << r.h;
    EXPECT_EQ(shapes[1].rect, r.box) << r.w << "x" << r.h;
  }
}

TEST(WidgetsTest, ABadRectIsAnErrorNamingTheField) {
  test::TestWorld w;
  std::string file = w.dataDir() + "/bad.scene.json";
  FILE* out = std::fopen(file.c_str(), "w");
  std::fputs(R"({"objects": [{"name": "B", "components": [{"type": "Image", "rect": [1, 2, 3]}]}]})", out);
  // Closed before the load, so the buffered text is in the file when the engine reads it.
  std::fclose(out);
  std::string err = w.engine().loadSceneNow(file);
  // The rect has three numbers instead of four, and the returned text has to say which field of
  // which component is at fault.
  EXPECT_NE(err.find("Image.rect"), std::string::npos) << err;
}

}  // namespace
}  // namespace lapline
