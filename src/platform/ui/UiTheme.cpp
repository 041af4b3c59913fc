/*
 * Keeps one process-wide theme and fills it from a JSON file. load() starts from the built-in
 * defaults, matches each key in the file against tables of member pointers, and replaces the
 * current theme only once the result is complete. A bad entry costs only itself, while an
 * unreadable or malformed file gives the defaults as a whole.
 */
#include "platform/ui/UiTheme.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "platform/system/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldCodec.h"

namespace lapline {
namespace {

UiTheme& slot() {
  static UiTheme t;
  return t;
}

// Maps a JSON key to the UiTheme member it sets, one table per value type. A new theme field needs
// an entry here, or load() reports its key as unknown.
struct Keys {
  std::map<std::string, Color UiTheme::*> colors;
  std::map<std::string, float UiTheme::*> numbers;
  std::map<std::string, std::string UiTheme::*> strings;
};

const Keys& keys() {
  static const Keys k = [] {
    Keys k;
    k.colors = {{"panel", &UiTheme::panel},           {"backdrop", &UiTheme::backdrop},
                {"surface", &UiTheme::surface},       {"surfaceHover", &UiTheme::surfaceHover},
                {"surfacePressed", &UiTheme::surfacePressed}, {"surfaceDisabled", &UiTheme::surfaceDisabled},
                {"outline", &UiTheme::outline},       {"accent", &UiTheme::accent},
                {"accentPressed", &UiTheme::accentPressed}, {"accentButton", &UiTheme::accentButton}, {"text", &UiTheme::text},
                {"textMuted", &UiTheme::textMuted},   {"textDisabled", &UiTheme::textDisabled},
                {"warning", &UiTheme::warning},       {"fieldFill", &UiTheme::fieldFill},
                {"track", &UiTheme::track},           {"shadow", &UiTheme::shadow},
                {"lockOverlay", &UiTheme::lockOverlay}};
    k.numbers = {{"cornerRadius", &UiTheme::cornerRadius}, {"smallRadius", &UiTheme::smallRadius},
                 {"outlineWidth", &UiTheme::outlineWidth}, {"focusRingWidth", &UiTheme::focusRingWidth},
                 {"focusRingGap", &UiTheme::focusRingGap}, {"pressedScale", &UiTheme::pressedScale},
                 {"caretWidth", &UiTheme::caretWidth},     {"caretBlinkSeconds", &UiTheme::caretBlinkSeconds},
                 {"fontSmall", &UiTheme::fontSmall},       {"fontBody", &UiTheme::fontBody},
                 {"fontLarge", &UiTheme::fontLarge},       {"fontTitle", &UiTheme::fontTitle},
                 {"fontDisplay", &UiTheme::fontDisplay},   {"minShrink", &UiTheme::minShrink}};
    k.strings = {{"fontRegular", &UiTheme::fontRegular}, {"fontBold", &UiTheme::fontBold}};
    return k;
  }();
  return k;
}

}  // namespace

// Compares sizes by ratio, not by difference: 30 is 6 away from both 24 and 36, but 36/30 = 1.2 is
// less than 30/24 = 1.25, so it becomes 36. On an equal ratio the earlier step stays. For 0 or a
// negative size no step wins a comparison, and the result is fontBody.
float UiTheme::snapFontSize(float size) const {
  const float steps[] = {fontSmall, fontBody, fontLarge, fontTitle, fontDisplay};
  float best = steps[0];
  for (float s : steps)
    if (std::fabs(std::log(size / s)) < std::fabs(std::log(size / best))) best = s;
  return size > 0 ? best : fontBody;
}

// The reference stays valid after setCurrent() or load(), which assign into the same object, but
// the values behind it change.
const UiTheme& UiTheme::current() { return slot(); }
void UiTheme::setCurrent(const UiTheme& t) { slot() = t; }

std::string UiTheme::load(const std::string& file) {
  // Fresh defaults, so a second load keeps nothing from the theme before it.
  UiTheme t;
  std::string messages;
  auto report = [&](bool error, const std::string& m) {
    error ? Log::error(m) : Log::warning(m);
    messages += m + "\n";
  };
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as missing. This
  // case returns no message.
  if (!std::filesystem::exists(file, ec)) {
    slot() = t;
    return messages;
  }
  std::string why;
  const std::optional<std::string> text = FileBytes::read(file, FileBytes::kSettingsBytes, &why);
  if (!text) {
    report(true, "Theme " + file + ": " + why + "; using the built-in theme");
    slot() = t;
    return messages;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    report(true, "Theme " + file + ": not a JSON object; using the built-in theme");
    slot() = t;
    return messages;
  }
  const Keys& k = keys();
  for (auto& [key, value] : j.items()) {
    // The try sits inside the loop so that one bad value leaves its field at the default and the
    // remaining keys are still read.
    try {
      if (auto c = k.colors.find(key); c != k.colors.end()) {
        ReadContext ctx;
        ctx.file = file;
        ctx.field = key;
        FieldCodec<Color>::read(t.*(c->second), value, ctx);
      } else if (auto n = k.numbers.find(key); n != k.numbers.end()) {
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
          throw std::runtime_error("expected a number of 0 or more");
        t.*(n->second) = value.get<float>();
      } else if (auto s = k.strings.find(key); s != k.strings.end()) {
        if (!value.is_string()) throw std::runtime_error("expected a string");
        t.*(s->second) = value.get<std::string>();
      } else {
        report(false, "Theme " + file + ": unknown key \"" + key + "\", ignored");
      }
    } catch (const std::exception& e) {
      report(false, "Theme " + file + ": \"" + key + "\": " + e.what() + "; keeping the default");
    }
  }
  // The check for numbers lets 0 through, but snapFontSize divides by these sizes. All five go
  // back together, so the scale stays consistent: a file with fontBody 26 and fontTitle 0 ends up
  // with 24 and 64.
  if (t.fontSmall <= 0 || t.fontBody <= 0 || t.fontLarge <= 0 || t.fontTitle <= 0 || t.fontDisplay <= 0) {
    report(false, "Theme " + file + ": font sizes must be above 0; keeping the default type scale");
    UiTheme d;
    t.fontSmall = d.fontSmall, t.fontBody = d.fontBody, t.fontLarge = d.fontLarge, t.fontTitle = d.fontTitle,
    t.fontDisplay = d.fontDisplay;
  }
  slot() = t;
  return messages;
}

}  // namespace lapline
