/*
 * Turns pointer presses and releases into widget callbacks and clicks. One handle per pointer
 * remembers the object it went down on: press() sets it, slide() drags by it, and a release clears
 * it and taps the object only if it is the same one. click() runs the same path without a pointer,
 * so keys and pointers trigger the same handlers.
 */
#include "platform/ui/WidgetEvents.h"

#include <algorithm>
#include <array>

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace lapline {
namespace {

std::array<Handle<SceneObject>, Input::kMaxPointers>& pressedList() {
  static std::array<Handle<SceneObject>, Input::kMaxPointers> h;
  return h;
}
// An id out of range shares the slot at the nearest end instead of indexing past the array.
Handle<SceneObject>& pressed(int pointer) {
  return pressedList()[static_cast<size_t>(std::clamp(pointer, 0, Input::kMaxPointers - 1))];
}

template <class F>
void deliver(SceneObject& obj, const char* what, F&& f) {
  if (!obj.activeInHierarchy()) return;
  // A handler may add or remove components; walk a snapshot of handles.
  std::vector<Handle<Component>> list;
  for (auto& c : obj.components()) list.emplace_back(c.get());
  // Each handle is resolved just before its call, so a component that an earlier handler destroyed
  // or disabled is skipped.
  for (auto& h : list)
    if (Component* c = h.get(); c && !c->destroyed() && c->isActiveAndEnabled()) guardedCall(*c, what, [&] { f(*c); });
}

// A button that ran its handlers clicks through the scene's "click" source, so the Sound
// switch (which sets that source's volume) governs it.
void playClick(SceneObject& obj) {
  Scene* scene = obj.scene();
  if (!scene) return;
  for (Component* c : scene->orderedComponents())
    if (auto* a = dynamic_cast<AudioSource*>(c); a && !a->destroyed() && a->clip.name == "click" && a->isActiveAndEnabled()) {
      a->play();
      // Stops at the first match, so several "click" sources still give one sound.
      return;
    }
}

// What a tap on the object does for the first widget of each kind on it.
void tap(SceneObject& obj) {
  if (auto* b = obj.getComponent<Button>(); b && b->click()) playClick(obj);
  if (auto* t = obj.getComponent<Toggle>()) t->click();
  if (auto* f = obj.getComponent<InputField>()) f->focus();
}

}  // namespace

void WidgetEvents::press(SceneObject& obj, int pointer) {
  // Commits another field's edit before the handlers run, so they see the final text. Pressing the
  // field being edited leaves its edit open.
  if (InputField* f = InputField::focused(); f && &f->gameObject() != &obj) f->endEdit(true);
  pressed(pointer).set(&obj);
  deliver(obj, "onPointerDown", [](Component& c) { c.onPointerDown(); });
}

void WidgetEvents::release(SceneObject& obj, int pointer) {
  // Read before the handle is cleared. The handlers then run with the press already over, and if
  // one of them hides the object, the tap is dropped.
  bool wasPressed = pressed(pointer).get() == &obj;
  pressed(pointer).reset();
  deliver(obj, "onPointerUp", [](Component& c) { c.onPointerUp(); });
  if (wasPressed && obj.activeInHierarchy()) tap(obj);
}

void WidgetEvents::slide(int pointer, float screenX, int screenWidth, int screenHeight) {
  // Goes by the pressed object, not by what is under the pointer, so a slider keeps following a
  // pointer that has left its rect.
  SceneObject* obj = pressed(pointer).get();
  if (!obj || !obj->activeInHierarchy()) return;
  if (auto* s = obj->getComponent<Slider>()) s->playerSet(s->valueAt(screenX, screenWidth, screenHeight));
}

void WidgetEvents::click(SceneObject& obj) {
  press(obj);
  release(obj);
}

void WidgetEvents::pointerUp(SceneObject* under, int pointer) {
  SceneObject* down = pressed(pointer).get();
  if (down && down != under) {
    // The finger slid off: the pressed widget hears the release, and nothing is clicked.
    pressed(pointer).reset();
    deliver(*down, "onPointerUp", [](Component& c) { c.onPointerUp(); });
    return;
  }
  // With nothing pressed, the object under the pointer still gets onPointerUp, but release() finds
  // no matching press and does not tap it.
  if (under) release(*under, pointer);
}

int WidgetEvents::pointerOn(const SceneObject& obj) {
  auto& list = pressedList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &obj) return static_cast<int>(i);
  return -1;
}

Widget* WidgetEvents::widgetAt(Scene& scene, float x, float y, int screenWidth, int screenHeight) {
  Widget* top = nullptr;
  for (Component* c : scene.orderedComponents()) {
    auto* w = dynamic_cast<Widget*>(c);
    if (!w || w->destroyed() || !w->raycastTarget || !w->isActiveAndEnabled()) continue;
    // Only an object's first widget is tested. If that one has raycastTarget off, a later widget
    // on the same object does not take the pointer instead.
    if (w->gameObject().getComponent<Widget>() != w) continue;
    // Keeps overwriting, so the last match, drawn on top, wins.
    if (w->screenRect(screenWidth, screenHeight).contains(x, y)) top = w;
  }
  return top;
}

void WidgetEvents::reset() {
  for (auto& h : pressedList()) h.reset();
}

}  // namespace lapline
