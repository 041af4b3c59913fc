#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline {
namespace {

bool interactableControl(Component& c) {
  if (c.destroyed() || !c.isActiveAndEnabled()) return false;
  if (auto* b = dynamic_cast<Button*>(&c)) return b->interactable;
  if (auto* t = dynamic_cast<Toggle*>(&c)) return t->interactable;
  if (auto* s = dynamic_cast<Slider*>(&c)) return s->interactable;
  if (auto* f = dynamic_cast<InputField*>(&c)) return f->interactable;
  return false;
}

// The panel an object belongs to: its ancestor just below the root (the root itself for a
// root or a child of one).
const SceneObject* panelOf(const SceneObject& obj) {
  // For a button at root/Menu/Row/Play the climb goes from Play to Row to Menu and stops there, as
  // Menu's parent has no parent.
  const SceneObject* o = &obj;
  while (o->parent() && o->parent()->parent()) o = o->parent();
  return o;
}

// A panel's primary action wears the accent face ("buttonPrimary"): where a panel has one, the
// first key press starts there, so Return pressed again and again walks a panel's way forward
// (OK, Next, Start) instead of its first widget in reading order (Say again, Back).
bool isPrimary(const SceneObject& obj) {
  auto* image = obj.getComponent<Image>();
  return image && image->sprite.name == "buttonPrimary";
}

UiRect rectOf(const SceneObject& obj) {
  auto* w = obj.getComponent<Widget>();
  return w ? w->referenceRect() : UiRect{};
}

}  // namespace

std::vector<SceneObject*> UiFocus::candidates(Scene& scene) {
  std::vector<SceneObject*> all;
  for (Component* c : scene.orderedComponents()) {
    if (!interactableControl(*c)) continue;
    SceneObject* o = &c->gameObject();
    // An object with two usable controls is listed once, or focus would stop on it twice.
    if (std::find(all.begin(), all.end(), o) == all.end()) all.push_back(o);
  }
  if (all.empty()) return all;
  // The open panel is taken to be that of the last usable control in the scene's component order;
  // controls of other panels are left out.
  const SceneObject* open = panelOf(*all.back());
  std::vector<SceneObject*> list;
  for (SceneObject* o : all)
    if (panelOf(*o) == open) list.push_back(o);
  // Reading order: by the centre's height, then rows (centres within half the smaller
  // height of each other) left to right.
  std::stable_sort(list.begin(), list.end(), [](SceneObject* a, SceneObject* b) {
    UiRect ra = rectOf(*a), rb = rectOf(*b);
    float ca = ra.y + ra.h / 2, cb = rb.y + rb.h / 2;
    // Centres at 100 and 110 with heights 40 and 30 differ by less than 15, so they form one row
    // and x decides.
    if (std::fabs(ca - cb) < std::min(ra.h, rb.h) / 2) return ra.x < rb.x;
    return ca < cb;
  });
  return list;
}

SceneObject* UiFocus::focused(Scene& scene) {
  SceneObject* f = focused_.get();
  if (!f) return nullptr;
  auto list = candidates(scene);
  // A control that was hidden, disabled or left behind in another panel is no longer a candidate,
  // so the focus is forgotten here and the next move starts afresh.
  if (std::find(list.begin(), list.end(), f) == list.end()) {
    focused_.reset();
    return nullptr;
  }
  return f;
}

bool UiFocus::shows(const SceneObject& obj) { return ringVisible_ && focused_.get() == &obj; }

bool UiFocus::move(Scene& scene, int step) {
  ringVisible_ = true;
  auto list = candidates(scene);
  if (list.empty()) return false;
  SceneObject* f = focused(scene);
  if (!f) {
    auto primary = std::find_if(list.begin(), list.end(), [](SceneObject* o) { return isPrimary(*o); });
    focused_.set(primary != list.end() ? *primary : step > 0 ? list.front() : list.back());
    return true;
  }
  auto it = std::find(list.begin(), list.end(), f);
  long i = (it - list.begin() + step + static_cast<long>(list.size())) % static_cast<long>(list.size());
  focused_.set(list[static_cast<size_t>(i)]);
  return true;
}

bool UiFocus::next(Scene& scene) { return move(scene, 1); }
bool UiFocus::prev(Scene& scene) { return move(scene, -1); }

bool UiFocus::press(Scene& scene) {
  SceneObject* f = focused(scene);
  if (!f) return next(scene);  // the first press shows where the focus is
  ringVisible_ = true;
  if (auto* field = f->getComponent<InputField>()) return field->focus();
  WidgetEvents::click(*f);
  return true;
}

// The back key leaves the open panel the way its own button does; in a race it pauses, and
// in the pause menu it resumes.
bool UiFocus::back(Scene& scene) {
  // Buttons are found by exact object name, so renaming one of these in a scene detaches it from
  // the back key. If several match, the first in reading order is clicked.
  for (SceneObject* o : candidates(scene)) {
    const std::string& n = o->name();
    if ((n == "Back" || n == "Resume" || n == "No" || n == "PauseButton") && o->getComponent<Button>()) {
      WidgetEvents::click(*o);
      return true;
    }
  }
  return false;
}

void UiFocus::navigate(Scene& scene) {
  bool arrows = !(arrowKeysTaken && arrowKeysTaken());
  SceneObject* f = ringVisible_ ? focused(scene) : nullptr;
  Slider* slider = f ? f->getComponent<Slider>() : nullptr;
  if (arrows && slider && (Input::getKeyDown(KeyCode::Left) || Input::getKeyDown(KeyCode::Right))) {
    float step = (slider->maxValue - slider->minValue) / 10;
    if (slider->wholeNumbers) step = std::copysign(std::max(1.0f, std::round(std::fabs(step))), step);
    slider->playerSet(slider->value() + (Input::getKeyDown(KeyCode::Right) ? step : -step));
  } else if ((arrows && (Input::getKeyDown(KeyCode::Down) || Input::getKeyDown(KeyCode::Right))) || Input::getKeyDown(KeyCode::Tab)) {
    next(scene);
  } else if (arrows && (Input::getKeyDown(KeyCode::Up) || Input::getKeyDown(KeyCode::Left))) {
    prev(scene);
  }
  // While the arrows drive, only a focus given on purpose (Tab) is pressed: a Return with
  // nothing focused shows no ring and presses nothing.
  if (Input::getKeyDown(KeyCode::Return) && (arrows || focused(scene))) press(scene);
  if (Input::getKeyDown(KeyCode::Escape)) back(scene);
}

// Forgets the ring as well as the focus, so nothing is marked until the next move or press.
void UiFocus::reset() {
  focused_.reset();
  ringVisible_ = false;
}

}  // namespace lapline
