/*
 * Turns a frame's widget shapes and immediate-mode labels into ImGui draw-list commands. Shapes
 * are painted in list order, so a later one covers an earlier one; labels go to the text path and
 * the rest branch on their role, and an image that names a button sprite is passed on to the
 * button code. Text is fitted to its box first, which gives lines, positions and a final size, and
 * then drawn from that result. The painter holds references to the theme and fonts, so both must
 * outlive it. Names of unknown sprites are remembered across frames.
 */
#include "platform/window/WidgetLayerPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "platform/window/WidgetLayerSprites.h"

namespace lapline {
namespace {

// `alpha` multiplies the colour's own alpha and the product is clamped, so a caller may pass more
// than 1 to strengthen a translucent colour: 0.5 with a factor of 1.6 gives 0.8.
ImU32 col(const Color& c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}
ImVec2 lo(const UiRect& r) { return ImVec2(r.x, r.y); }
ImVec2 hi(const UiRect& r) { return ImVec2(r.x + r.w, r.y + r.h); }

// Scales about the centre: a 100 x 40 rectangle with f = 0.9 moves in by 5 and 2 and becomes 90 x
// 36.
UiRect shrink(const UiRect& r, float f) {
  float dw = r.w * (1 - f), dh = r.h * (1 - f);
  return {r.x + dw / 2, r.y + dh / 2, r.w - dw, r.h - dh};
}

// Pure white stands for "no colour chosen". The alpha is not looked at, so a translucent white
// still counts as neutral.
bool isWhite(const Color& c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }

// A rectangle that covers the whole reference screen is a backdrop: no corners.
bool fullScreen(const WidgetShape& s) {
  // Compares the size only, not the position, with one pixel of slack for rounding.
  return s.rect.w >= Widget::kReferenceWidth * s.scale - 1 && s.rect.h >= Widget::kReferenceHeight * s.scale - 1;
}

// A corner cannot be rounder than half the shorter side: 16 wanted on a 100 x 20 rectangle gives
// 10.
float radiusFor(const UiRect& r, float want) { return std::min(want, std::min(r.w, r.h) / 2); }

void reportUnknownSprite(const std::string& name) {
  static std::mutex m;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(m);
  // insert() reports true only for a name not yet in the set, which keeps a sprite drawn every
  // frame from filling the log.
  if (seen.insert(name).second) Log::warning("Widgets: no sprite is named \"" + name + "\"; drawing a flat rectangle");
}

// Measures without wrapping: the maximum width is out of reach and the wrap width is 0.
float width(const ImFont* font, float size, const std::string& s) {
  return font->CalcTextSizeA(size, 1e9f, 0, s.data(), s.data() + s.size()).x;
}

// Breaks `text` at blanks into lines no wider than `w` (a word wider than the line stays whole
// on its own line; the fit check then shrinks or cuts it). Explicit newlines break too.
std::vector<std::string> wrap(const ImFont* font, float size, const std::string& text, float w) {
  std::vector<std::string> lines;
  std::string line, word;
  // Adds the collected word to the current line, or starts a new line with it when the two
  // together are too wide. An empty word is ignored, so a run of blanks collapses to one.
  auto flushWord = [&] {
    if (word.empty()) return;
    std::string joined = line.empty() ? word : line + " " + word;
    // The check for an empty line lets an over-wide word take a line of its own without pushing an
    // empty line before it.
    if (!line.empty() && width(font, size, joined) > w) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flushWord();
    } else if (c == '\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
    } else {
      word += c;
    }
  }
  flushWord();
  // Empty text still yields one empty line, so callers can rely on at least one. A newline at the
  // very end adds no further line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// Drops characters from the end until the text and its ellipsis fit. In a box narrower than the
// ellipsis itself, the ellipsis alone is returned and still overflows.
std::string ellipsize(const ImFont* font, float size, std::string s, float w) {
  static const std::string dots = "\xE2\x80\xA6";
  if (width(font, size, s) <= w) return s;
  while (!s.empty() && width(font, size, s + dots) > w) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a character of
    // several bytes is removed whole and the string stays valid.
    size_t cut = s.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.erase(cut);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + dots;
}

}  // namespace

ImFont* WidgetFonts::pick(float screenSize, bool boldFace) const {
  int best = kSteps - 1;
  // Takes the first step that is large enough, so glyphs are scaled down rather than up. The 2%
  // tolerance lets a 39 pixel font serve a request for 39.5 (39.5 * 0.98 = 38.7). When no step is
  // large enough, the last one is used.
  for (int i = 0; i < kSteps; ++i)
    if (pixelSize[i] >= screenSize * 0.98f) {
      best = i;
      break;
    }
  // Large sizes exist only in the bold face (titles and numbers are bold).
  if (ImFont* f = (boldFace ? bold : regular)[best]) return f;
  if (ImFont* f = bold[best]) return f;
  // The last resort is ImGui's current font, which needs a current ImGui context.
  return ImGui::GetFont();
}

bool WidgetLayerPainter::knownSprite(const std::string& name) {
  // An empty name counts as known, so a widget without a sprite is not reported. The four literal
  // names are backgrounds this class paints itself.
  return name.empty() || name == "button" || name == "buttonPrimary" || name == "panel" || name == "backdrop" ||
         WidgetLayerSprites::exists(name);
}

bool WidgetLayerPainter::outlined(float referenceSize, const UiTheme& theme) {
  // Compares the snapped size, the one the label is really drawn at, not the size asked for.
  return theme.snapFontSize(referenceSize) >= theme.fontTitle;
}

bool WidgetLayerPainter::wantsBold(const std::string& text, float referenceSize, const UiTheme& theme) {
  // Below the large step, bold needs a digit and no lowercase ASCII letter: "3/5" and "LAP 3" are
  // bold, "Lap 3" and "LAPS" are not.
  if (theme.snapFontSize(referenceSize) >= theme.fontLarge) return true;
  bool digit = false;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
    digit = digit || (c >= '0' && c <= '9');
  }
  return digit;
}

TextLayout WidgetLayerPainter::layout(const ImFont* font, float size, const std::string& text, const UiRect& rect,
                                      GuiStyle::Align align, float minShrink) {
  TextLayout out;
  float lineFactor = 1.2f;
  float s = size;
  std::vector<std::string> lines;
  // Each pass tries one size and either accepts it, cuts the text at the smallest size, or goes
  // round again 6% smaller.
  for (;;) {
    float lh = s * lineFactor;
    // Wrapping is decided anew at each size, so shrinking can make room for a second line: a box
    // 40 high holds one line at size 20 (two need 48) but two at size 16.6 (39.9).
    bool multi = rect.h >= 2 * lh;
    lines = multi ? wrap(font, s, text, rect.w) : std::vector<std::string>{text};
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, width(font, s, l));
    // A single line needs height for its glyphs only, not for the line spacing, and at the
    // smallest size its height is no longer checked. Several lines must fit with their spacing.
    // The half pixel absorbs rounding.
    bool fits = widest <= rect.w + 0.5f && (lines.size() == 1 ? s <= rect.h + 0.5f || s <= size * minShrink : lh * static_cast<float>(lines.size()) <= rect.h + 0.5f);
    if (fits) break;
    if (s <= size * minShrink + 0.01f) {
      // Still too big at the smallest size: keep the lines that fit, the last one cut.
      size_t fit = std::max<size_t>(1, static_cast<size_t>(std::floor((rect.h + 0.5f) / lh)));
      if (lines.size() > fit) {
        std::string rest;
        for (size_t i = fit - 1; i < lines.size(); ++i) rest += (rest.empty() ? "" : " ") + lines[i];
        lines.resize(fit);
        lines.back() = rest;
      }
      for (auto& l : lines)
        if (width(font, s, l) > rect.w) {
          l = ellipsize(font, s, l, rect.w);
          out.cut = true;
        }
      if (lines.size() == 1) out.cut = out.cut || width(font, s, lines[0]) > rect.w;
      break;
    }
    // The lower bound makes the last step land on the smallest size itself, where the loop must
    // end by fitting or cutting.
    s = std::max(size * minShrink, s * 0.94f);
    out.shrunk = true;
  }
  out.size = s;
  out.lineHeight = s * lineFactor;
  // The block's height leaves out the spacing below the last line: two lines at size 20 take 2 *
  // 24 - 4 = 44.
  float total = out.lineHeight * static_cast<float>(lines.size()) - (out.lineHeight - s);
  // Relies on the enum running row by row from the upper left: value 5 gives h = 2 and v = 1, the
  // right end of the middle row.
  int a = static_cast<int>(align);
  int h = a % 3, v = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  out.top = v == 0 ? rect.y : v == 1 ? rect.y + (rect.h - total) / 2 : rect.y + rect.h - total;
  for (auto& l : lines) {
    float lw = width(font, s, l);
    out.lineX.push_back(h == 0 ? rect.x : h == 1 ? rect.x + (rect.w - lw) / 2 : rect.x + rect.w - lw);
  }
  out.lines = std::move(lines);
  return out;
}

void WidgetLayerPainter::paint(ImDrawList& dl, const std::vector<WidgetShape>& shapes, double seconds) {
  for (const WidgetShape& s : shapes) {
    if (s.kind == WidgetShape::Kind::Label) paintLabel(dl, s, seconds);
    else paintRect(dl, s, seconds);
  }
}

void WidgetLayerPainter::paintRect(ImDrawList& dl, const WidgetShape& s, double /*seconds*/) {
  UiRect r = s.rect;
  if (r.w <= 0 || r.h <= 0) return;
  switch (s.role) {
    case WidgetShape::Role::Button: paintButton(dl, s, r); break;
    case WidgetShape::Role::Toggle: paintToggle(dl, s, r); break;
    case WidgetShape::Role::Slider: paintSlider(dl, s, r); break;
    case WidgetShape::Role::Field: paintField(dl, s, r); break;
    case WidgetShape::Role::Image: paintImage(dl, s, r); break;
  }
}

void WidgetLayerPainter::paintFocusRing(ImDrawList& dl, const WidgetShape& s, UiRect r, float radius) {
  if (!s.focused) return;
  float g = theme_.focusRingGap * s.scale;
  // The ring lies outside the control, and its radius grows by the same gap so that the two curves
  // stay parallel.
  UiRect ring{r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
  dl.AddRect(lo(ring), hi(ring), col(theme_.accent), radius + g, 0, theme_.focusRingWidth * s.scale);
}

void WidgetLayerPainter::paintButton(ImDrawList& dl, const WidgetShape& s, UiRect r) {
  bool primary = s.sprite == "buttonPrimary";
  bool scheme = WidgetLayerSprites::isSchemeIcon(s.sprite);
  bool highlighted = scheme && WidgetLayerSprites::isHighlighted(s.sprite);
  float radius = radiusFor(r, theme_.smallRadius * s.scale);
  // Drawn before the pressed shrink below, so the ring keeps its place while the button gives way
  // under it.
  paintFocusRing(dl, s, r, radius);
  if (s.pressed && s.interactable) r = shrink(r, theme_.pressedScale);
  // The first state that applies decides the fill: disabled, then primary or highlighted, then
  // pressed, then hovered.
  Color fill = theme_.surface;
  if (!s.interactable) fill = theme_.surfaceDisabled;
  else if (primary || highlighted)
    fill = s.pressed ? Color{theme_.accentButton.r * 0.72f, theme_.accentButton.g * 0.72f, theme_.accentButton.b * 0.72f, 1} : theme_.accentButton;
  else if (s.pressed) fill = theme_.surfacePressed;
  else if (s.hovered) fill = theme_.surfaceHover;
  if ((primary || highlighted) && s.hovered && !s.pressed && s.interactable)
    fill = Color{std::min(1.0f, fill.r * 1.12f), std::min(1.0f, fill.g * 1.12f), std::min(1.0f, fill.b * 1.12f), fill.a};
  // A designer's own colour (not the neutral white) tints a plain button.
  if (!primary && !scheme && !isWhite(s.color) && s.interactable && !s.pressed)
    fill = Color{s.color.r, s.color.g, s.color.b, std::max(fill.a, s.color.a * 0.85f)};
  dl.AddRectFilled(lo(r), hi(r), col(fill), radius);
  // An accent-filled button stands out without an outline; on the others the outline fades to half
  // when disabled.
  if (!primary && !highlighted) dl.AddRect(lo(r), hi(r), col(theme_.outline, s.interactable ? 1 : 0.5f), radius, 0, theme_.outlineWidth * s.scale);
  if (scheme) {
    SpriteStyle st;
    st.ink = s.interactable ? theme_.text : theme_.textDisabled;
    st.scale = s.scale;
    UiRect icon = r;
    icon.h *= 0.78f;  // room below for a caption
    WidgetLayerSprites::draw(dl, s.sprite, icon, st, theme_);
  } else if (!knownSprite(s.sprite)) {
    // The button itself is already painted here, so an unknown name costs only its icon.
    reportUnknownSprite(s.sprite);
  } else if (WidgetLayerSprites::exists(s.sprite)) {
    SpriteStyle st;
    st.ink = theme_.text;
    st.scale = s.scale;
    WidgetLayerSprites::draw(dl, s.sprite, shrink(r, 0.8f), st, theme_);
  }
}

void WidgetLayerPainter::paintToggle(ImDrawList& dl, const WidgetShape& s, UiRect r) {
  float side = std::min(r.w, r.h);
  // The box is a square of the shorter side at the left end, centred vertically: a 200 x 40 toggle
  // gets a 40 x 40 box and the rest stays unpainted.
  UiRect box{r.x, r.y + (r.h - side) / 2, side, side};
  float radius = radiusFor(box, theme_.smallRadius * s.scale);
  paintFocusRing(dl, s, box, radius);
  if (s.pressed && s.interactable) box = shrink(box, theme_.pressedScale);
  float alpha = s.interactable ? 1 : 0.4f;
  if (s.on) {
    dl.AddRectFilled(lo(box), hi(box), col(theme_.accent, alpha), radius);
    SpriteStyle st;
    st.ink = theme_.text;
    st.scale = s.scale;
    WidgetLayerSprites::draw(dl, "check", shrink(box, 0.7f), st, theme_);
  } else {
    dl.AddRectFilled(lo(box), hi(box), col(theme_.fieldFill, alpha), radius);
    dl.AddRect(lo(box), hi(box), col(s.hovered ? theme_.text : theme_.textMuted, alpha), radius, 0, 2 * s.scale);
  }
}

void WidgetLayerPainter::paintSlider(ImDrawList& dl, const WidgetShape& s, UiRect r) {
  float radius = radiusFor(r, theme_.smallRadius * s.scale);
  paintFocusRing(dl, s, r, radius);
  float knob = Slider::knobRadius(r.h, s.scale);
  // The knob's centre travels between points one radius in from each end, so the resting knob
  // stays inside the rectangle: with x = 0, width 200 and radius 10 it runs from 10 to 190, and a
  // fill of 0.25 puts it at 55.
  float left = r.x + knob, right = r.x + r.w - knob, cy = r.y + r.h / 2;
  float th = std::max(2.0f, 6 * s.scale);
  float alpha = s.interactable ? 1 : 0.4f;
  float x = left + (right - left) * std::clamp(s.fill, 0.0f, 1.0f);
  dl.AddRectFilled(ImVec2(left, cy - th / 2), ImVec2(right, cy + th / 2), col(theme_.track, alpha), th / 2);
  dl.AddRectFilled(ImVec2(left, cy - th / 2), ImVec2(x, cy + th / 2), col(theme_.accent, alpha), th / 2);
  // The shadow goes in first, slightly lower, so that only its lower edge shows from under the
  // knob.
  dl.AddCircleFilled(ImVec2(x, cy + 1.5f * s.scale), knob, col(theme_.shadow, alpha * 0.6f), 28);
  dl.AddCircleFilled(ImVec2(x, cy), s.pressed ? knob * 1.1f : knob, col(theme_.text, alpha), 28);
}

void WidgetLayerPainter::paintField(ImDrawList& dl, const WidgetShape& s, UiRect r) {
  float radius = radiusFor(r, theme_.smallRadius * s.scale);
  // Not paintFocusRing: a field's ring is fainter, because its border also turns to the accent
  // colour.
  if (s.focused) {
    float g = theme_.focusRingGap * s.scale;
    dl.AddRect(ImVec2(r.x - g, r.y - g), ImVec2(r.x + r.w + g, r.y + r.h + g), col(theme_.accent, 0.45f), radius + g, 0, theme_.focusRingWidth * s.scale);
  }
  dl.AddRectFilled(lo(r), hi(r), col(theme_.fieldFill, s.interactable ? 1 : 0.5f), radius);
  dl.AddRect(lo(r), hi(r), col(s.focused ? theme_.accent : s.hovered ? theme_.textMuted : theme_.outline), radius, 0,
             (s.focused ? 2.0f : theme_.outlineWidth) * s.scale);
}

void WidgetLayerPainter::paintImage(ImDrawList& dl, const WidgetShape& s, UiRect r) {
  if (s.pressed) r = shrink(r, theme_.pressedScale);
  const std::string& sp = s.sprite;
  // Names the painter can draw itself do not reach the texture lookup, so a render target must not
  // share a name with a sprite.
  if (renderTexture && !sp.empty() && !knownSprite(sp)) {
    if (unsigned tex = renderTexture(sp)) {
      float radius = radiusFor(r, theme_.cornerRadius * s.scale);
      // Under a picture with clear parts (the minimap): nearly opaque, so the 3D picture behind
      // does not show through between the road and the cars' dots.
      Color under = theme_.panel;
      under.a = std::max(under.a, 0.8f);
      dl.AddRectFilled(lo(r), hi(r), col(under), radius);
      // The texture coordinates run from (0, 1) to (1, 0) to flip the picture: GL's first texture
      // row is the bottom one, while screen y grows downwards.
      dl.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(tex)), lo(r), hi(r), ImVec2(0, 1), ImVec2(1, 0),
                         col(s.color), radius);
      dl.AddRect(lo(r), hi(r), col(theme_.outline), radius, 0, 2 * s.scale);
      return;
    }
    // A render target that no camera filled this frame: an empty panel, not a white box.
    if (sp == "minimap") {
      dl.AddRectFilled(lo(r), hi(r), col(theme_.panel), radiusFor(r, theme_.cornerRadius * s.scale));
      return;
    }
  }
  if (sp == "panel") {
    // A designer's own colour (not the neutral white) is the panel's: a darker one over a bright
    // picture (the race's panels over snow).
    dl.AddRectFilled(lo(r), hi(r), col(isWhite(s.color) ? theme_.panel : s.color), radiusFor(r, theme_.cornerRadius * s.scale));
    return;
  }
  if (sp == "backdrop") {
    dl.AddRectFilled(lo(r), hi(r), col(theme_.backdrop));
    return;
  }
  if (sp == "button" || sp == "buttonPrimary") {
    // A copy takes the button role with `pressed` cleared, because `r` was already shrunk at the
    // top; otherwise it would shrink twice (0.9 would become 0.81).
    WidgetShape b = s;
    b.role = WidgetShape::Role::Button;
    b.pressed = false;
    paintButton(dl, b, r);
    return;
  }
  if (!sp.empty()) {
    SpriteStyle st;
    st.ink = isWhite(s.color) ? theme_.text : Color{s.color.r, s.color.g, s.color.b, 1};
    // The ink keeps at least 0.35 alpha, so a sprite's lines stay visible even when the designer's
    // colour is nearly clear.
    st.ink.a = std::max(0.35f, s.color.a);
    st.fill = Color{s.color.r, s.color.g, s.color.b, s.color.a * (s.pressed ? 1.6f : 1.0f)};
    st.rotation = s.rotation;
    st.scale = s.scale;
    st.amount = s.fill;
    // A false result means that no sprite was drawn; the name is then reported and the shape goes
    // on to the flat rectangle below.
    if (WidgetLayerSprites::draw(dl, sp, r, st, theme_)) return;
    reportUnknownSprite(sp);
  }
  if (s.color.a <= 0.001f) return;
  Color c = s.color;
  // Pressing darkens the colour by a fifth and makes it half as opaque again, up to fully opaque.
  if (s.pressed) c = Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, std::min(1.0f, c.a * 1.5f)};
  float radius = fullScreen(s) ? 0 : radiusFor(r, theme_.smallRadius * s.scale);
  if (s.fill < 1) {
    // A fill bar: the track, then the part shown from the left.
    dl.AddRectFilled(lo(r), hi(r), col(c, 0.25f), radius);
    if (s.fill > 0) {
      UiRect part{r.x, r.y, r.w * s.fill, r.h};
      // The radius is also held to half the filled part's width, so a nearly empty bar stays a
      // clean sliver: a part 6 wide gets at most 3.
      dl.AddRectFilled(lo(part), hi(part), col(c), std::min(radius, part.w / 2));
    }
    return;
  }
  dl.AddRectFilled(lo(r), hi(r), col(c), radius);
}

void WidgetLayerPainter::paintLabel(ImDrawList& dl, const WidgetShape& s, double seconds) {
  // A caret of 0 or more means the text is being edited; an empty label then goes on, so that its
  // caret can be drawn.
  bool editing = s.caret >= 0;
  if (s.text.empty() && !editing) return;
  // The shape's font size is already in screen pixels, while the theme's steps are in reference
  // pixels: 30 at scale 1.5 is snapped as 20 and then scaled up again.
  float reference = s.scale > 0 ? s.fontSize / s.scale : s.fontSize;
  float size = theme_.snapFontSize(reference) * s.scale;
  bool boldFace = wantsBold(s.text, reference, theme_);
  // Chosen before the pressed shrink, so holding a control down scales the same font instead of
  // switching to another rasterised one.
  const ImFont* font = fonts_.pick(size, boldFace);
  UiRect r = s.rect;
  if (s.pressed && s.interactable) {
    r = shrink(r, theme_.pressedScale);
    size *= theme_.pressedScale;
  }
  const float outline = outlined(reference, theme_) ? std::max(1.5f, size / 28) : 0;
  Color c = s.color;
  if (s.placeholder) c = theme_.textMuted;
  else if (!s.interactable) c = theme_.textDisabled;
  // The margin leaves room for the rim and for glyphs that reach slightly past the box.
  ImVec4 clip(r.x - 2 - outline, r.y - 2 - outline, r.x + r.w + 2 + outline, r.y + r.h + 2 + outline);
  auto draw = [&](const TextLayout& t) {
    float shadowOffset = std::max(1.0f, t.size / 24);
    for (size_t i = 0; i < t.lines.size(); ++i) {
      const std::string& l = t.lines[i];
      // Whole-pixel positions keep the glyphs from blurring when they are sampled from the atlas.
      ImVec2 p(std::round(t.lineX[i]), std::round(t.top + t.lineHeight * static_cast<float>(i)));
      // Text at 0.2 alpha or less gets neither rim nor shadow, which would otherwise show more
      // strongly than the text itself.
      if (outline > 0 && c.a > 0.2f) {
        // Display-size text stands on the 3D picture itself: a dark rim keeps it readable on snow.
        for (int k = 0; k < 8; ++k) {
          // Eight copies, 45 degrees (pi/4) apart, make up the rim; the text itself is drawn last,
          // over them.
          float a = static_cast<float>(k) * 0.785398f;
          dl.AddText(font, t.size, ImVec2(p.x + outline * std::cos(a), p.y + outline * std::sin(a)), col(theme_.shadow, c.a * 1.6f),
                     l.data(), l.data() + l.size(), 0, &clip);
        }
      } else if (c.a > 0.2f) {
        dl.AddText(font, t.size, ImVec2(p.x, p.y + shadowOffset), col(theme_.shadow, c.a), l.data(), l.data() + l.size(), 0, &clip);
      }
      dl.AddText(font, t.size, p, col(c), l.data(), l.data() + l.size(), 0, &clip);
    }
  };
  if (!s.tabStops.empty() && s.text.find('\t') != std::string::npos) {
    // Columns: each part of the text in its own box from its stop to the next.
    std::vector<std::string> parts{""};
    // Tabs beyond the last stop become blanks: with stops at 100 and 180, "A\tB\tC\tD" gives "A",
    // "B" and "C D", in boxes from 0, 100 and 180.
    for (char ch : s.text) {
      if (ch != '\t') parts.back() += ch;
      else if (parts.size() <= s.tabStops.size()) parts.emplace_back();
      else parts.back() += ' ';
    }
    const auto align = static_cast<GuiStyle::Align>(static_cast<int>(s.alignment) / 3 * 3);  // left, same height
    for (size_t k = 0; k < parts.size(); ++k) {
      float from = k == 0 ? 0 : s.tabStops[k - 1];
      // The last part runs to the right edge even when stops are left over, so a short row does
      // not squeeze its final column.
      float to = k < s.tabStops.size() && k + 1 < parts.size() ? s.tabStops[k] : r.w;
      // Each column is fitted alone, so a long one may shrink while its neighbours keep their
      // size. The minimum width of 1 covers stops that are equal or out of order.
      draw(layout(font, size, parts[k], UiRect{r.x + from, r.y, std::max(1.0f, to - from), r.h}, align, theme_.minShrink));
    }
    return;
  }
  TextLayout t = layout(font, size, s.text, r, s.alignment, theme_.minShrink);
  // Remembers where this label's vertices begin, so the lean below leaves shapes already in the
  // list alone.
  const int firstVertex = dl.VtxBuffer.Size;
  draw(t);
  if (s.slant != 0) {
    // Lean every vertex of the text (its rim and shadow too) about the rect's middle line.
    const float lean = std::tan(s.slant * 3.14159265f / 180), middle = r.y + r.h / 2;
    // Points above the middle move right for a positive slant and points below move left: at 10
    // degrees, 20 pixels up shifts by about 3.5. AddText has already applied the clip rectangle,
    // so leaning cuts nothing off.
    for (int i = firstVertex; i < dl.VtxBuffer.Size; ++i) dl.VtxBuffer[i].pos.x += (middle - dl.VtxBuffer[i].pos.y) * lean;
  }
  // The caret shows during the first half of each blink period: with 0.5 seconds, for the first
  // half of every second.
  if (editing && std::fmod(seconds, 2 * theme_.caretBlinkSeconds) < theme_.caretBlinkSeconds) {
    // The caret counts bytes into the text and is held to its length, so a stale position after
    // the text got shorter ends up at the end.
    size_t caret = std::min(static_cast<size_t>(s.caret), s.text.size());
    // Measured at the fitted size, so the caret stays with the glyphs when the text was shrunk.
    float x = (t.lineX.empty() ? r.x : t.lineX.front()) + width(font, t.size, s.text.substr(0, caret));
    if (s.text.empty()) x = s.alignment == GuiStyle::Align::MiddleCenter ? r.x + r.w / 2 : r.x;
    float cw = theme_.caretWidth * s.scale;
    float top = s.text.empty() ? r.y + (r.h - t.size) / 2 : t.top;
    dl.AddRectFilled(ImVec2(x, top), ImVec2(x + cw, top + t.size * 1.1f), col(theme_.accent));
  }
}

void WidgetLayerPainter::paintGuiLabels(ImDrawList& dl, const std::vector<GuiLabel>& labels) {
  for (const GuiLabel& g : labels) {
    // The immediate-mode label's size is screen pixels already; it is not snapped.
    const ImFont* font = fonts_.pick(static_cast<float>(g.style.fontSize), true);
    UiRect r{g.x, g.y, g.w, std::max(g.h, static_cast<float>(g.style.fontSize))};
    // The box is one line high, so the text shrinks or is cut rather than wrapped; a second line
    // would need it to shrink to half size.
    TextLayout t = layout(font, static_cast<float>(g.style.fontSize), g.text, UiRect{r.x, r.y, r.w, static_cast<float>(g.style.fontSize) * 1.2f},
                          g.style.alignment, theme_.minShrink);
    for (size_t i = 0; i < t.lines.size(); ++i) {
      const std::string& l = t.lines[i];
      ImVec2 p(std::round(t.lineX[i]), std::round(t.top));
      // These labels stand on the 3D picture itself (warnings, diagnostics): a dark rim all round.
      const float o = std::max(1.5f, t.size / 20);
      for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * 0.785398f;
        // Dividing by the shadow's alpha cancels it and makes the rim fully opaque: an alpha of
        // 0.5 is multiplied by 2. The floor of 0.01 prevents a division by zero.
        dl.AddText(font, t.size, ImVec2(p.x + o * std::cos(a), p.y + o * std::sin(a)), col(theme_.shadow, 1 / std::max(theme_.shadow.a, 0.01f)), l.data(), l.data() + l.size());
      }
      dl.AddText(font, t.size, p, col(g.style.color), l.data(), l.data() + l.size());
    }
  }
}

}  // namespace lapline
