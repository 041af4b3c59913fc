#include "platform/ui/UiModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline {

UiModule::UiModule(Engine& engine) : engine_(engine) {
  Input::reset();
  InputField::clearFocus();
  WidgetEvents::reset();
}

void UiModule::onSceneStarting(Scene&) {
  InputField::clearFocus();
  WidgetEvents::reset();
}

void UiModule::onInput(Scene& scene) {
  Input::beginFrame();
  int w = engine_.config().screenWidth, h = engine_.config().screenHeight;
  Vector3 p = Input::pointerPosition();
  if (Input::pointerWentDown()) {
    if (Widget* hit = WidgetEvents::widgetAt(scene, p.x, p.y, w, h)) WidgetEvents::press(hit->gameObject());
    else if (InputField* f = InputField::focused()) f->endEdit(true);
  }
  if (Input::pointerWentUp()) {
    Widget* hit = WidgetEvents::widgetAt(scene, p.x, p.y, w, h);
    WidgetEvents::pointerUp(hit ? &hit->gameObject() : nullptr);
  }
  editFocusedField();
}

// The focused field takes this frame's typed text, then its editing keys; Return commits and
// Escape cancels.
void UiModule::editFocusedField() {
  InputField* f = InputField::focused();
  if (!f) return;
  f->typeText(Input::inputString());
  if (Input::rawKeyDown(KeyCode::Left)) f->moveCaret(-1);
  if (Input::rawKeyDown(KeyCode::Right)) f->moveCaret(1);
  if (Input::rawKeyDown(KeyCode::Backspace)) f->backspace();
  if (Input::rawKeyDown(KeyCode::Delete)) f->deleteForward();
  if (Input::rawKeyDown(KeyCode::Return)) f->endEdit(true);
  else if (Input::rawKeyDown(KeyCode::Escape)) f->endEdit(false);
}

namespace {
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart([](Engine& e, const AppOptions&) {
    e.addModule(std::make_shared<UiModule>(e));
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline
