/*
 * Mirrors the state of the ad networks into scene widgets and keeps no advert state of its own.
 * refresh() finds or makes the view in the active scene, then sync() matches the banner objects to
 * the loaded banners and fills or hides the full-screen card. The card's button comes back through
 * the registered "Dismiss" op to HouseAdScreen, whose end callback leads to another refresh.
 */
#include "platform/adnet/HouseAdView.h"

#include <set>

#include "platform/adnet/AdMobClient.h"
#include "platform/adnet/HouseAdScreen.h"
#include "platform/core/LayerTable.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lapline {
namespace {

constexpr int kUiLayer = 5;
constexpr float kW = Widget::kReferenceWidth, kH = Widget::kReferenceHeight;

// Finds the child by name or creates it, so repeated syncs reuse the same objects instead of
// piling up new ones.
SceneObject* child(SceneObject& parent, const std::string& name) {
  SceneObject* o = parent.findChild(name);
  if (o) return o;
  o = parent.scene()->createObject(name, &parent);
  o->setLayer(kUiLayer);
  return o;
}

Text* label(SceneObject& parent, const std::string& name, UiRect rect, int fontSize) {
  SceneObject* o = child(parent, name);
  Text* t = o->getComponent<Text>();
  if (!t) t = o->addComponent<Text>();
  t->rect = rect;
  t->fontSize = fontSize;
  return t;
}

// Lets refresh() leave a scene without a root object until there is an advert to draw; banners
// still loading do not count.
bool anythingToShow() {
  if (HouseAdScreen::get().showing()) return true;
  for (auto& [name, b] : AdMobClient::instance().banners())
    if (b.loaded) return true;
  return false;
}

}  // namespace

HouseAdView* HouseAdView::current() {
  HouseAdView* v = current_.get();
  Scene* s = Engine::activeSceneOrNull();
  // A view left in another scene counts as none, which makes refresh() build a new one in the
  // active scene.
  return v && s && &v->scene() == s ? v : nullptr;
}

void HouseAdView::refresh() {
  Scene* s = Engine::activeSceneOrNull();
  if (!s || !s->live()) return;
  HouseAdView* v = current();
  if (!v) {
    if (!anythingToShow()) return;
    SceneObject* root = s->createObject("HouseAds");
    root->setLayer(kUiLayer);
    v = root->addComponent<HouseAdView>();
    current_.set(v);
  }
  v->sync();
}

void HouseAdView::sync() {
  syncBanners();
  syncCard();
}

// For example, a 320 × 50 banner at code 8 with margin 10 gets column 7 % 3 = 1 and row 7 / 3 = 2,
// so x = (1280 - 320) / 2 = 480 and y = 720 - 50 - 10 = 660. The middle row ignores the margin.
UiRect HouseAdView::bannerRect(int width, int height, int positionCode, int marginY) {
  float w = static_cast<float>(width), h = static_cast<float>(height), m = static_cast<float>(marginY);
  int col = (positionCode - 1) % 3, row = (positionCode - 1) / 3;  // 1..9 as on a keypad, top row first
  // Codes outside 1 to 9 fall back to top centre.
  if (positionCode < 1 || positionCode > 9) col = 1, row = 0;
  float x = col == 0 ? 0 : col == 1 ? (kW - w) / 2 : kW - w;
  float y = row == 0 ? m : row == 1 ? (kH - h) / 2 : kH - h - m;
  return {x, y, w, h};
}

void HouseAdView::syncBanners() {
  SceneObject& root = gameObject();
  std::set<std::string> wanted;
  for (auto& [name, b] : AdMobClient::instance().banners()) {
    if (!b.loaded) continue;
    wanted.insert(name);
    SceneObject* o = child(root, name);
    Image* img = o->getComponent<Image>();
    if (!img) img = o->addComponent<Image>();
    img->rect = bannerRect(b.size.width, b.size.height, static_cast<int>(b.position), b.marginY);
    img->color = Color(0.1f, 0.2f, 0.45f, 1);
    Text* t = label(*o, "Text", {0, 0, img->rect.w, img->rect.h}, 14);
    t->text = b.headline;
  }
  // Children are gathered first and destroyed afterwards, so the index loop does not run over a
  // list that is changing. The card is spared because it shares the root with the banners but is
  // in no banner list.
  std::vector<SceneObject*> gone;
  for (size_t i = 0; i < root.childCount(); ++i)
    if (SceneObject* c = root.child(i); c != card_.get() && !wanted.count(c->name())) gone.push_back(c);
  for (SceneObject* c : gone) c->destroy();
}

void HouseAdView::buildCard() {
  SceneObject* card = child(gameObject(), "Card");
  card_.set(card);
  auto* bg = card->addComponent<Image>();
  bg->rect = {0, 0, kW, kH};
  bg->color = Color(0.05f, 0.05f, 0.08f, 1);
  label(*card, "Network", {24, 16, 400, 32}, 18)->alignment = GuiStyle::Align::UpperLeft;
  label(*card, "Headline", {140, 260, kW - 280, 120}, 44);
  label(*card, "Countdown", {140, 420, kW - 280, 48}, 24);
  SceneObject* b = child(*card, "Close");
  button_.set(b);
  auto* look = b->addComponent<Image>();
  look->rect = {kW - 184, 24, 160, 56};
  look->color = Color(0.85f, 0.85f, 0.85f, 1);
  auto* button = b->addComponent<Button>();
  // The touch area matches the drawn button exactly.
  button->rect = look->rect;
  // The click is bound by name, so the type and op strings must match the registration at the end
  // of the file, and the target must be the root, which carries this component.
  Binding dismiss;
  dismiss.target.set(&gameObject());
  dismiss.type = "HouseAdView";
  dismiss.op = "Dismiss";
  button->onClick.push_back(dismiss);
  label(*b, "Text", {0, 0, 160, 56}, 22)->color = Color::black();
}

void HouseAdView::syncCard() {
  const HouseAdScreen& screen = HouseAdScreen::get();
  // The card is hidden rather than destroyed, so the next advert reuses its widgets.
  if (!screen.showing()) {
    if (card_) card_->setActive(false);
    return;
  }
  if (!card_) buildCard();
  SceneObject* card = card_.get();
  card->setActive(true);
  const auto& ad = screen.current();
  bool video = ad.kind == HouseAdScreen::Ad::Kind::Video;
  card->findChild("Network")->getComponent<Text>()->text = "Advertisement - " + ad.network;
  card->findChild("Headline")->getComponent<Text>()->text = ad.headline;
  std::string left = std::to_string(screen.countdown()) + " s";
  card->findChild("Countdown")->getComponent<Text>()->text =
      !video ? "" : ad.rewarded ? "Reward in " + left : "Video ends in " + left;
  // Reached through its handle because its name switches between "Skip" and "Close", so a search
  // for either name could miss it.
  SceneObject* button = button_.get();
  button->setName(video ? "Skip" : "Close");
  button->findChild("Text")->getComponent<Text>()->text = video ? "Skip" : "Close";
}

void HouseAdView::Dismiss() { HouseAdScreen::get().dismiss(); }

LAPLINE_REGISTER_TYPE(HouseAdView) { type.op("Dismiss", &HouseAdView::Dismiss); }

}  // namespace lapline
