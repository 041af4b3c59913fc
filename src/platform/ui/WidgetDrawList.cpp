/*
 * Turns the scene's widgets into a flat list of shapes in screen pixels, in scene order. A first
 * pass over the components notes what toggles and input fields refer to: check marks, placeholders
 * and the text being edited. A second pass makes the shapes, using those notes and the live press
 * and focus state from WidgetEvents and UiFocus. Nothing is kept between frames.
 */
#include "platform/ui/WidgetDrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline {
namespace {

// The smaller ratio wins, so the whole reference screen fits: 1600 × 720 gives min(1.25, 1) = 1.
float uiScale(int w, int h) { return std::min(w / Widget::kReferenceWidth, h / Widget::kReferenceHeight); }

// What the first pass collects for the second, valid for one build() call.
struct Frame {
  int w, h;
  float scale;
  std::unordered_set<const SceneObject*> toggleGraphics;
  std::unordered_set<const Text*> placeholders;
  const Text* editedText = nullptr;
  const Text* editedPlaceholder = nullptr;  // shown while the edited text is empty
  int caret = -1;
};

// The control on an object that an Image or a bare control rect stands for, with its state.
bool controlState(const SceneObject& obj, WidgetShape& s) {
  if (auto* b = obj.getComponent<Button>()) {
    s.role = WidgetShape::Role::Button;
    s.interactable = b->interactable;
  } else if (auto* t = obj.getComponent<Toggle>()) {
    s.role = WidgetShape::Role::Toggle;
    s.interactable = t->interactable;
    s.on = t->isOn;
  } else if (auto* sl = obj.getComponent<Slider>()) {
    float span = sl->maxValue - sl->minValue;
    s.role = WidgetShape::Role::Slider;
    s.interactable = sl->interactable;
    // The part is measured from the lower bound and then flipped for a reversed slider. With
    // minValue 10, maxValue 0 and value 3 it is 0.3, then 0.7, the way gone from 10 towards 0.
    // Equal bounds give 0 instead of a division by zero.
    s.fill = span != 0 ? (sl->value() - std::min(sl->minValue, sl->maxValue)) / std::fabs(span) : 0.0f;
    if (sl->maxValue < sl->minValue) s.fill = 1 - s.fill;
  } else if (auto* f = obj.getComponent<InputField>()) {
    s.role = WidgetShape::Role::Field;
    s.interactable = f->interactable;
    s.focused = f->isFocused();
  } else {
    return false;
  }
  s.pressed = WidgetEvents::isPressed(obj);
  // A field already marked as being edited stays focused even when the menu ring is elsewhere.
  s.focused = s.focused || UiFocus::shows(obj);
  return true;
}

// Labels and plain pictures both have the Image role, so only control shapes can be hovered.
void hover(WidgetShape& s) {
  if (s.role == WidgetShape::Role::Image || !Input::mousePresent()) return;
  Vector3 p = Input::pointerPosition();
  s.hovered = s.rect.contains(p.x, p.y);
}

}  // namespace

std::vector<WidgetShape> WidgetDrawList::build(Scene& scene, int screenWidth, int screenHeight) {
  std::vector<WidgetShape> out;
  Frame f{screenWidth, screenHeight, uiScale(screenWidth, screenHeight), {}, {}, nullptr, nullptr, -1};
  const auto& components = scene.orderedComponents();
  // Needs its own pass, since a check mark or placeholder can come before its control in scene
  // order.
  for (Component* c : components) {
    if (auto* t = dynamic_cast<Toggle*>(c); t && !t->destroyed())
      if (SceneObject* g = t->graphic.tryGet()) f.toggleGraphics.insert(g);
    if (auto* field = dynamic_cast<InputField*>(c); field && !field->destroyed()) {
      if (SceneObject* p = field->placeholder.tryGet())
        if (auto* pt = p->getComponent<Text>()) f.placeholders.insert(pt);
      if (field->isFocused()) {
        f.editedText = field->textComponent.tryGet();
        f.caret = static_cast<int>(field->caret());
        // A placeholder that is itself switched off is not drawn, so the caret then stays with the
        // empty edited text.
        if (SceneObject* p = field->placeholder.tryGet(); p && p->activeSelf() && f.editedText && f.editedText->text.empty())
          f.editedPlaceholder = p->getComponent<Text>();
      }
    }
  }
  for (Component* c : components) {
    auto* w = dynamic_cast<Widget*>(c);
    if (!w || w->destroyed() || !w->isActiveAndEnabled()) continue;
    const SceneObject& obj = w->gameObject();
    WidgetShape s;
    s.rect = w->screenRect(screenWidth, screenHeight);
    s.scale = f.scale;
    s.object = &obj;
    if (auto* img = dynamic_cast<Image*>(w)) {
      // The toggle's own shape carries its state in `on`, so drawing this image too would show the
      // mark twice.
      if (f.toggleGraphics.count(&obj)) continue;
      s.color = img->color;
      s.sprite = img->sprite.name;
      s.fill = img->fillAmount();
      s.rotation = img->rotation;
      // Only the first Image takes the control's role; further images on the object stay plain
      // pictures. controlState leaves the shape untouched when it returns false.
      if (obj.getComponent<Image>() == img && !controlState(obj, s)) {
        s.pressed = WidgetEvents::isPressed(obj);
        // A picture that covers the whole reference screen (a panel's backdrop or dimming)
        // covers the whole window, past the reference's bands at another aspect ratio.
        UiRect ref = w->referenceRect();
        // At 1600 × 720 the scale is 1 and the centred reference is 1280 wide, which would leave
        // 160 pixels uncovered on each side.
        if (ref.x <= 0 && ref.y <= 0 && ref.x + ref.w >= Widget::kReferenceWidth && ref.y + ref.h >= Widget::kReferenceHeight)
          s.rect = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
      }
    } else if (auto* t = dynamic_cast<Text*>(w)) {
      s.kind = WidgetShape::Kind::Label;
      s.color = t->color;
      s.text = t->text;
      s.fontSize = static_cast<float>(t->fontSize) * f.scale;
      s.alignment = t->alignment;
      for (float stop : t->tabStops) s.tabStops.push_back(stop * f.scale);
      s.slant = t->slant;
      s.placeholder = f.placeholders.count(t) > 0;
      // An empty field's caret stands at the start of its placeholder, not across its middle
      // (a centred empty text's place).
      if (t == f.editedText && !f.editedPlaceholder) s.caret = std::min<int>(f.caret, static_cast<int>(t->text.size()));
      if (t == f.editedPlaceholder) s.caret = 0;
      // A parent control passes on both states, and a pressed parent that is no control passes on
      // the press alone. The grandparent counts only if it is an input field, for text nested one
      // level deeper, and gives only interactable.
      if (const SceneObject* parent = obj.parent()) {
        WidgetShape control;
        if (controlState(*parent, control)) {
          s.interactable = control.interactable;
          s.pressed = control.pressed;
        } else if (WidgetEvents::isPressed(*parent)) {
          s.pressed = true;
        } else if (parent->parent() && controlState(*parent->parent(), control) && control.role == WidgetShape::Role::Field) {
          s.interactable = control.interactable;
        }
      }
    } else if (obj.getComponent<Widget>() == w && !obj.getComponent<Image>()) {
      // A control with no image of its own still draws.
      if (!controlState(obj, s)) continue;
      // Only the object's first widget gets here, so several controls on one object without an
      // Image give at most one shape.
      s.color = Color::white();
    } else {
      continue;
    }
    hover(s);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace lapline
