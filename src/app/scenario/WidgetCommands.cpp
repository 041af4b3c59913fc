// The scenario commands that act as a player on widgets, keys and the accelerometer, and the
// checks that read widgets, labels and audio.
#include "app/scenario/ScenarioContext.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/Gui.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/WidgetEvents.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// Fetches the component a command acts on. An object without it is a CheckError, so exit 1 and not
// a malformed script; `kind` serves only that message. The reference belongs to the object, so use
// it at once and do not keep it across frames.
template <class T>
T& widget(Context& ctx, const std::string& name, const char* kind) {
  SceneObject* o = ctx.object(name);
  T* w = o->getComponent<T>();
  if (!w) throw CheckError(o->path() + " has no " + kind);
  return *w;
}

// Key names are not looked at when the script is parsed, which checks only command names and word
// counts. An unknown key therefore stops the script with exit 2 when its line is reached.
KeyCode keyNamed(const std::string& name) {
  auto k = keyCodeFromName(name);
  if (!k) throw Malformed("unknown key '" + name + "'");
  return *k;
}

// `at` is the position of the expected value, and an optional tolerance follows it. For `fill Bar
// 0.5 0.01` the arguments are Bar, 0.5, 0.01 and `at` is 1, so 0.495 passes and 0.48 fails.
CheckResult compareNumber(double have, const Args& a, size_t at) {
  double tol = a.size() > at + 1 ? number(a[at + 1]) : 0.0001;
  std::string found;
  return matches(json(have), {a[at]}, tol, found) ? CheckResult::pass() : CheckResult::fail(found);
}

// The text of the first label-like component on the object: a label, an input field, world text.
const Component* textHolder(SceneObject& o) {
  // The object's component order picks the holder when there are several. Enabled and active
  // states are not asked, so a label that isShown() would pass over can still be read here.
  for (auto& c : o.components()) {
    if (c->destroyed()) continue;
    if (dynamic_cast<Text*>(c.get()) || dynamic_cast<InputField*>(c.get()) || c->typeName() == "WorldText") return c.get();
  }
  return nullptr;
}

// Looks for a label whose whole text equals `text`; a part of it is not enough. The labels of
// Gui::lastFrame() come first, then the scene's text components as they stand now.
bool isShown(Context& ctx, const std::string& text) {
  for (auto& l : Gui::lastFrame())
    if (l.text == text) return true;
  for (Component* c : ctx.scene().orderedComponents()) {
    // A text on an inactive object, or under an inactive parent, does not count as shown, nor does
    // a disabled or destroyed one.
    if (c->destroyed() || !c->gameObject().activeInHierarchy() || !c->enabled()) continue;
    if (auto* t = dynamic_cast<Text*>(c); t && t->text == text) return true;
    if (c->typeName() == "WorldText" && TypeRegistry::readField(*c, "text") == json(text)) return true;
  }
  return false;
}

// The interactable flag of the first selectable widget on the object.
bool interactableOf(Context& ctx, const std::string& name) {
  SceneObject* o = ctx.object(name);
  // Component order decides, not the order of the casts: with a toggle placed before a button, the
  // toggle answers.
  for (auto& c : o->components()) {
    if (c->destroyed()) continue;
    if (auto* b = dynamic_cast<Button*>(c.get())) return b->interactable;
    if (auto* t = dynamic_cast<Toggle*>(c.get())) return t->interactable;
    if (auto* s = dynamic_cast<Slider*>(c.get())) return s->interactable;
    if (auto* f = dynamic_cast<InputField*>(c.get())) return f->interactable;
  }
  throw CheckError(o->path() + " has no button, toggle, slider or input field");
}

// The object's own image wins over the one its button refers to. The result can be null, so
// callers must test it.
const Image* imageOf(SceneObject& o) {
  if (auto* i = o.getComponent<Image>()) return i;
  if (auto* b = o.getComponent<Button>()) return b->image();
  return nullptr;
}

const bool registered = [] {
  // --- acting as a player ---
  // A tap needs the widget showing; typing, sliding and switching by script also reach a
  // widget of a panel that is not open (still only while it is interactable).
  Commands::action("click", 1, 1, [](Context& ctx, const Args& a) { WidgetEvents::click(*ctx.object(a[0])); });
  // Press and release are separate commands so that a script can run frames between them and hold
  // the widget down.
  Commands::action("press", 1, 1, [](Context& ctx, const Args& a) { WidgetEvents::press(*ctx.object(a[0])); });
  Commands::action("release", 1, 1, [](Context& ctx, const Args& a) { WidgetEvents::release(*ctx.object(a[0])); });
  // Takes exactly two words, so a text with blanks must be quoted.
  Commands::action("type", 2, 2, [](Context& ctx, const Args& a) {
    widget<InputField>(ctx, a[0], "input field").playerType(a[1], false);
  });
  // The key stays down until its own `key up`, so the frames run between the two lines are how
  // long it is held.
  Commands::action("key down", 1, 1, [](Context&, const Args& a) { Input::queueKey(keyNamed(a[0]), true); });
  Commands::action("key up", 1, 1, [](Context&, const Args& a) { Input::queueKey(keyNamed(a[0]), false); });
  Commands::action("slider", 2, 2, [](Context& ctx, const Args& a) {
    widget<Slider>(ctx, a[0], "slider").playerSet(static_cast<float>(number(a[1])), false);
  });
  Commands::action("toggle", 2, 2, [](Context& ctx, const Args& a) {
    // Tested before the widget is looked up, so a wrong word is reported as a malformed script
    // even if the object is missing too. Unlike boolean(), it does not take `true` or `false`.
    if (a[1] != "on" && a[1] != "off") throw Malformed("toggle takes on or off");
    widget<Toggle>(ctx, a[0], "toggle").playerSet(a[1] == "on", false);
  });
  // The menu focus, as the arrow keys (next, prev) and Return (press) move and press it.
  Commands::action("focus", 1, 1, [](Context& ctx, const Args& a) {
    if (a[0] == "next") UiFocus::next(ctx.scene());
    else if (a[0] == "prev") UiFocus::prev(ctx.scene());
    else if (a[0] == "press") UiFocus::press(ctx.scene());
    else throw Malformed("focus takes next, prev or press");
  });
  Commands::action("tilt", 3, 3, [](Context&, const Args& a) {
    // The three numbers are parsed before the call, so one bad word throws and leaves the
    // acceleration as it was.
    Input::setAcceleration(Vector3(static_cast<float>(number(a[0])), static_cast<float>(number(a[1])),
                                   static_cast<float>(number(a[2]))));
  });

  // --- checks ---
  Commands::check("text", 2, 2, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    const Component* c = textHolder(*o);
    if (!c) throw CheckError(o->path() + " has no label, input field or world text");
    json have = TypeRegistry::readField(*c, "text");
    // An exact comparison of strings, without the number handling of matches(): a label reading
    // "1.0" does not equal `1`.
    return have == json(a[1]) ? CheckResult::pass() : CheckResult::fail(describe(have));
  });
  Commands::check("shown", 1, 1, [](Context& ctx, const Args& a) {
    return isShown(ctx, a[0]) ? CheckResult::pass() : CheckResult::fail("no such label");
  });
  Commands::check("notshown", 1, 1, [](Context& ctx, const Args& a) {
    return isShown(ctx, a[0]) ? CheckResult::fail("a label shows it") : CheckResult::pass();
  });
  Commands::check("fill", 2, 3, [](Context& ctx, const Args& a) {
    return compareNumber(widget<Image>(ctx, a[0], "image").fillAmount(), a, 1);
  });
  Commands::check("sprite", 2, 2, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    const Image* i = imageOf(*o);
    if (!i) throw CheckError(o->path() + " has no image");
    // An image without a sprite reads as `none`, so `expect sprite OBJ none` checks that nothing
    // is set.
    std::string have = i->sprite.name.empty() ? "none" : i->sprite.name;
    return have == a[1] ? CheckResult::pass() : CheckResult::fail(have);
  });
  Commands::check("interactable", 1, 1, [](Context& ctx, const Args& a) {
    return interactableOf(ctx, a[0]) ? CheckResult::pass() : CheckResult::fail("not interactable");
  });
  // Not a plain negation of `interactable`: on an object with no such widget both throw
  // CheckError, so neither passes.
  Commands::check("notinteractable", 1, 1, [](Context& ctx, const Args& a) {
    return interactableOf(ctx, a[0]) ? CheckResult::fail("interactable") : CheckResult::pass();
  });
  Commands::check("volume", 2, 3, [](Context& ctx, const Args& a) {
    return compareNumber(widget<AudioSource>(ctx, a[0], "audio source").volume(), a, 1);
  });
  // Shares its name with the `focus` action without a clash, since actions and checks are kept in
  // separate tables.
  Commands::check("focus", 1, 1, [](Context& ctx, const Args& a) {
    SceneObject* f = UiFocus::focused(ctx.scene());
    std::string have = f ? f->path() : "none";
    // Handled before any lookup, so `none` is not taken as an object's name.
    if (a[0] == "none") return f ? CheckResult::fail(have) : CheckResult::pass();
    // object() throws rather than return null, so with nothing focused this comparison fails and
    // reports `none`.
    return f == ctx.object(a[0]) ? CheckResult::pass() : CheckResult::fail(have);
  });
  // There is no object word here, so the expected value is argument 0 and the tolerance argument
  // 1.
  Commands::check("mastervolume", 1, 2, [](Context&, const Args& a) { return compareNumber(AudioListener::volume, a, 0); });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
