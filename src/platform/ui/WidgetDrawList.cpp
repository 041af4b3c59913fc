#include "platform/ui/WidgetDrawList.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace lapline {
namespace {

float uiScale(int w, int h) { return std::min(w / Widget::kReferenceWidth, h / Widget::kReferenceHeight); }

}  // namespace

std::vector<WidgetShape> WidgetDrawList::build(Scene& scene, int screenWidth, int screenHeight) {
  std::vector<WidgetShape> out;
  float scale = uiScale(screenWidth, screenHeight);
  for (Component* c : scene.orderedComponents()) {
    auto* w = dynamic_cast<Widget*>(c);
    if (!w || w->destroyed() || !w->isActiveAndEnabled()) continue;
    UiRect r = w->screenRect(screenWidth, screenHeight);
    if (auto* img = dynamic_cast<Image*>(w)) {
      WidgetShape s;
      s.rect = r;
      s.color = img->color;
      s.sprite = img->sprite.name;
      s.fill = img->fillAmount();
      out.push_back(s);
    } else if (auto* t = dynamic_cast<Text*>(w)) {
      WidgetShape s;
      s.kind = WidgetShape::Kind::Label;
      s.rect = r;
      s.color = t->color;
      s.text = t->text;
      s.fontSize = static_cast<float>(t->fontSize) * scale;
      s.alignment = t->alignment;
      out.push_back(s);
    } else if (auto* sl = dynamic_cast<Slider*>(w)) {
      float span = sl->maxValue - sl->minValue;
      WidgetShape s;
      s.rect = r;
      s.color = Color{0.35f, 0.55f, 0.95f, 1.0f};
      s.fill = span != 0 ? (sl->value() - sl->minValue) / span : 0.0f;
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace lapline
