/*
 * Each frame handles the pointers first, then the text field being edited, then the menu focus. A
 * pointer that goes down over no widget commits the open edit. The edit, pressed and focus state
 * is static and outlives a module, so it is cleared at construction as well as at every scene
 * start. A hook registered during static initialisation adds the module to the engine.
 */
#include "platform/ui/UiModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline {

UiModule::UiModule(Engine& engine) : engine_(engine) {
  InputField::clearFocus();
  WidgetEvents::reset();
  UiFocus::reset();
}

void UiModule::onSceneStarting(Scene&) {
  InputField::clearFocus();
  WidgetEvents::reset();
  UiFocus::reset();
}

void UiModule::onInput(Scene& scene) {
  int w = engine_.config().screenWidth, h = engine_.config().screenHeight;
  for (int id = 0; id < Input::kMaxPointers; ++id) {
    const Input::PointerState& p = Input::pointer(id);
    if (p.wentDown) {
      if (id == 0) UiFocus::hideRing();  // the mouse took over from keys and pad
      if (Widget* hit = WidgetEvents::widgetAt(scene, p.position.x, p.position.y, w, h)) WidgetEvents::press(hit->gameObject(), id);
      else if (InputField* f = InputField::focused()) f->endEdit(true);
    }
    // Runs in the frame of the release too, and before pointerUp clears the pressed widget, so a
    // slider takes the pointer's last position.
    if (p.wentDown || p.held || p.wentUp) WidgetEvents::slide(id, p.position.x, w, h);
    if (p.wentUp) {
      Widget* hit = WidgetEvents::widgetAt(scene, p.position.x, p.position.y, w, h);
      WidgetEvents::pointerUp(hit ? &hit->gameObject() : nullptr, id);
    }
  }
  // Read before the editing keys, because Return and Escape end the edit: read afterwards, the
  // same key press would also reach the menu focus.
  bool wasEditing = InputField::focused() != nullptr;
  editFocusedField();
  if (!wasEditing) UiFocus::navigate(scene);
}

// The focused field takes this frame's typed text, then its editing keys; Return commits and
// Escape cancels; Return also presses the field's submit button.
void UiModule::editFocusedField() {
  InputField* f = InputField::focused();
  if (!f) return;
  f->typeText(Input::inputString());
  if (Input::rawKeyDown(KeyCode::Left)) f->moveCaret(-1);
  if (Input::rawKeyDown(KeyCode::Right)) f->moveCaret(1);
  if (Input::rawKeyDown(KeyCode::Backspace)) f->backspace();
  if (Input::rawKeyDown(KeyCode::Delete)) f->deleteForward();
  if (Input::rawKeyDown(KeyCode::Return)) {
    // Looked up before the edit ends and clicked after it, so the submit button's handlers find
    // the text committed.
    SceneObject* submit = f->submit.tryGet();
    f->endEdit(true);
    if (submit && submit->activeInHierarchy()) WidgetEvents::click(*submit);
  } else if (Input::rawKeyDown(KeyCode::Escape)) f->endEdit(false);
}

namespace {
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart("widgets", [](Engine& e, const StartOptions&) {
    e.addModule(std::make_shared<UiModule>(e));
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline
