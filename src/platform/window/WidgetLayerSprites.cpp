/*
 * Each sprite name maps to a function that appends shapes to an ImGui draw list. The map is built
 * once on first use and is the only state kept; a lookup picks the entry, which chooses the box
 * size, takes its colours from the style or the theme and calls a shape function. Many shapes are
 * given in a unit box that is scaled, and where asked turned, into the target rect, while the
 * pedals, cars and logo stripe measure the rect directly. Shapes added later cover earlier ones,
 * so the order of calls within a sprite is its layering.
 */
#include "platform/window/WidgetLayerSprites.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace lapline {
namespace {

constexpr float kPi = 3.14159265f;

// Multiplies the colour's own alpha by `alpha`, which may be above 1: the clamp catches the
// excess, and the map markers use this to make a faint fill opaque.
ImU32 col(const Color& c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// A square box of side `side` centred in the rect, with a turn about its centre.
struct Box {
  ImVec2 c;
  float side;
  float turn;  // radians
  // A point given in the unit box (-0.5 … 0.5 each way, y down).
  ImVec2 at(float x, float y) const {
    // With y down, a positive turn runs clockwise on screen: at 90 degrees the top point (0, -0.5)
    // lands at c.x + side / 2, the right edge.
    float cs = std::cos(turn), sn = std::sin(turn);
    x *= side, y *= side;
    return ImVec2(c.x + x * cs - y * sn, c.y + x * sn + y * cs);
  }
  // Widths and radii go through here so that strokes thicken with the sprite, in the same unit as
  // the points of at().
  float len(float v) const { return v * side; }
};

Box boxOf(const UiRect& r, float fraction, float rotation = 0) {
  return {ImVec2(r.x + r.w / 2, r.y + r.h / 2), std::min(r.w, r.h) * fraction, rotation * kPi / 180};
}

void line(ImDrawList& dl, const Box& b, float x0, float y0, float x1, float y1, ImU32 c, float w) {
  dl.AddLine(b.at(x0, y0), b.at(x1, y1), c, b.len(w));
}

// The sign `d` mirrors the x values, so one set of points serves both directions: the tip is at x
// = 0.12 for right and -0.12 for left.
void chevron(ImDrawList& dl, const Box& b, bool right, ImU32 c, float w) {
  float d = right ? 1 : -1;
  ImVec2 pts[3] = {b.at(-0.12f * d, -0.22f), b.at(0.12f * d, 0), b.at(-0.12f * d, 0.22f)};
  dl.AddPolyline(pts, 3, c, 0, b.len(w));
}

// The rim reaches 0.44 + 0.045 = 0.485 from the centre, just inside the box. Circles look the same
// at any angle, so only the spokes and the top mark, placed through at(), show the turn; a `mark`
// equal to `ink` blends into the rim.
void wheel(ImDrawList& dl, const Box& b, ImU32 ink, ImU32 mark) {
  float R = 0.44f;
  dl.AddCircle(b.c, b.len(R), ink, 48, b.len(0.09f));
  dl.AddCircleFilled(b.c, b.len(0.13f), ink, 24);
  line(dl, b, -R, 0.02f, -0.1f, 0.02f, ink, 0.1f);
  line(dl, b, R, 0.02f, 0.1f, 0.02f, ink, 0.1f);
  line(dl, b, 0, 0.1f, 0, R, ink, 0.1f);
  line(dl, b, 0, -R - 0.045f, 0, -R + 0.045f, mark, 0.07f);  // the top mark shows the turn
}

void padlock(ImDrawList& dl, const Box& b, ImU32 ink) {
  dl.AddRectFilled(b.at(-0.3f, -0.05f), b.at(0.3f, 0.42f), ink, b.len(0.08f));
  // With y down, the angles from pi to 2 pi run over the top, which makes the shackle's arch. Its
  // ends lie on the body's top edge, and the two short lines below carry on into the body so no
  // gap shows at the joint.
  dl.PathArcTo(b.at(0, -0.05f), b.len(0.2f), kPi, 2 * kPi, 16);
  dl.PathStroke(ink, 0, b.len(0.09f));
  line(dl, b, -0.2f, -0.05f, -0.2f, 0.02f, ink, 0.09f);
  line(dl, b, 0.2f, -0.05f, 0.2f, 0.02f, ink, 0.09f);
  dl.AddCircleFilled(b.at(0, 0.15f), b.len(0.06f), IM_COL32(0, 0, 0, 160), 12);
}

void caution(ImDrawList& dl, const Box& b, ImU32 fill, ImU32 ink) {
  // Listed clockwise on screen, the winding ImGui expects of filled polygons for its edge
  // smoothing.
  ImVec2 tri[3] = {b.at(0, -0.44f), b.at(0.48f, 0.4f), b.at(-0.48f, 0.4f)};
  dl.AddConvexPolyFilled(tri, 3, fill);
  dl.AddPolyline(tri, 3, ink, ImDrawFlags_Closed, b.len(0.05f));
  line(dl, b, 0, -0.18f, 0, 0.14f, ink, 0.1f);
  dl.AddCircleFilled(b.at(0, 0.27f), b.len(0.055f), ink, 12);
}

// The phone shares the icon's centre and size but leans 0.35 radians, about 20 degrees. The arcs
// take screen angles and ignore the box's turn, so this expects an unturned box, as its table
// entry passes.
void tiltIcon(ImDrawList& dl, const Box& b, ImU32 ink) {
  Box phone{b.c, b.side, b.turn + 0.35f};
  ImVec2 body[4] = {phone.at(-0.17f, -0.3f), phone.at(0.17f, -0.3f), phone.at(0.17f, 0.3f), phone.at(-0.17f, 0.3f)};
  dl.AddPolyline(body, 4, ink, ImDrawFlags_Closed, b.len(0.06f));
  line(dl, phone, -0.05f, 0.22f, 0.05f, 0.22f, ink, 0.05f);
  dl.PathArcTo(b.c, b.len(0.42f), -kPi * 0.85f, -kPi * 0.55f, 12);
  dl.PathStroke(ink, 0, b.len(0.05f));
  dl.PathArcTo(b.c, b.len(0.42f), -kPi * 0.45f, -kPi * 0.15f, 12);
  dl.PathStroke(ink, 0, b.len(0.05f));
  // The end point of the second arc, worked out from the same radius and angle so that the
  // arrowhead sits on it; a change to either must be made in both places.
  ImVec2 tip = b.at(0.42f * std::cos(-kPi * 0.15f), 0.42f * std::sin(-kPi * 0.15f));
  dl.AddTriangleFilled(tip, ImVec2(tip.x - b.len(0.12f), tip.y - b.len(0.02f)), ImVec2(tip.x - b.len(0.03f), tip.y - b.len(0.12f)), ink);
}

void buttonsIcon(ImDrawList& dl, const Box& b, ImU32 ink) {
  for (float d : {-1.0f, 1.0f}) {
    // Each button is a box of its own at half size, so lengths inside it count half: the 0.09
    // outline is 0.045 of the whole icon. The chevron can then be reused unchanged, pointing
    // outward on either side.
    Box half{b.at(d * 0.22f, 0), b.side * 0.5f, b.turn};
    dl.AddRect(half.at(-0.36f, -0.36f), half.at(0.36f, 0.36f), ink, half.len(0.14f), 0, half.len(0.09f));
    chevron(dl, half, d > 0, ink, 0.12f);
  }
}

void pedal(ImDrawList& dl, const UiRect& r, float scale, ImU32 fill, ImU32 ink, int grooves) {
  float pad = std::min(r.w, r.h) * 0.1f;
  ImVec2 a(r.x + pad, r.y + pad), z(r.x + r.w - pad, r.y + r.h - pad);
  dl.AddRectFilled(a, z, fill, 14 * scale);
  dl.AddRect(a, z, ink, 14 * scale, 0, 2.5f * scale);
  // One more gap than grooves keeps them evenly spaced and off the edges: 4 grooves in a height of
  // 100 lie at 20, 40, 60 and 80.
  float gap = (z.y - a.y) / static_cast<float>(grooves + 1);
  for (int i = 1; i <= grooves; ++i) {
    float y = a.y + gap * static_cast<float>(i);
    dl.AddLine(ImVec2(a.x + (z.x - a.x) * 0.22f, y), ImVec2(z.x - (z.x - a.x) * 0.22f, y), ink, 3 * scale);
  }
}

// A car from the side, facing right: body, cabin, two wheels. `kind` 0 … 3 changes its shape.
void car(ImDrawList& dl, const UiRect& r, int kind, ImU32 fill, ImU32 ink) {
  // Fits a 2.2 to 1 picture into the rect and centres it: 300 by 100 gives 220 by 100, while 110
  // by 100 gives 110 by 50.
  float w = std::min(r.w, r.h * 2.2f), h = w / 2.2f;
  float x0 = r.x + (r.w - w) / 2, y0 = r.y + (r.h - h) / 2;
  auto P = [&](float x, float y) { return ImVec2(x0 + x * w, y0 + y * h); };
  // Each row holds the roof's rear x, front x, rear y and front y, as fractions of the picture; a
  // smaller y is a higher roof.
  const float roof[4][4] = {{0.30f, 0.70f, 0.22f, 0.30f},   // hatchback: tall, short tail
                            {0.28f, 0.66f, 0.20f, 0.34f},   // rally: high cabin
                            {0.36f, 0.64f, 0.34f, 0.42f},   // sports: low and long
                            {0.26f, 0.76f, 0.18f, 0.30f}};  // van-like fourth
  // The clamp keeps an out-of-range `kind` on the first or last row rather than reading outside
  // the table.
  const float* k = roof[std::clamp(kind, 0, 3)];
  ImVec2 body[8] = {P(0.03f, 0.72f), P(0.05f, 0.50f), P(0.22f, 0.46f), P(k[0], k[2]),
                    P(k[1], k[3]),   P(0.86f, 0.48f), P(0.97f, 0.55f), P(0.97f, 0.72f)};
  dl.AddConvexPolyFilled(body, 8, fill);
  dl.AddPolyline(body, 8, ink, ImDrawFlags_Closed, w * 0.012f);
  for (float x : {0.24f, 0.78f}) {
    // Radii are fractions of the width, so the wheels stay round. Their lowest point is at 0.74 +
    // 0.085 * 2.2 = 0.927 of the height, still inside the picture.
    dl.AddCircleFilled(P(x, 0.74f), w * 0.085f, IM_COL32(20, 22, 26, 255), 20);
    dl.AddCircleFilled(P(x, 0.74f), w * 0.04f, ink, 16);
  }
}

// A car on the minimap: a dot in its paint with a dark rim, so it reads over the road's white
// outline and the ground alike.
void mapDot(ImDrawList& dl, const Box& b, ImU32 paint, float scale) {
  dl.AddCircleFilled(b.c, b.len(0.5f), IM_COL32(10, 12, 16, 230), 24);
  dl.AddCircleFilled(b.c, b.len(0.5f) - 2 * scale, paint, 24);
}

// The player on the minimap: a larger dot with a white rim and an arrowhead toward its heading.
void mapPlayer(ImDrawList& dl, const Box& b, ImU32 paint, float scale) {
  ImVec2 tip[3] = {b.at(0, -0.52f), b.at(0.26f, -0.16f), b.at(-0.26f, -0.16f)};
  // The disc sits 0.08 behind the centre to leave room for the arrowhead, and swings round with
  // the heading. For a 40 pixel box at scale 1 the three discs have radii 17, 15 and 13, leaving a
  // dark and a white ring of 2 pixels each.
  dl.AddCircleFilled(b.at(0, 0.08f), b.len(0.4f) + scale, IM_COL32(10, 12, 16, 230), 28);
  dl.AddConvexPolyFilled(tip, 3, IM_COL32(10, 12, 16, 230));
  ImVec2 inner[3] = {b.at(0, -0.44f), b.at(0.19f, -0.18f), b.at(-0.19f, -0.18f)};
  dl.AddConvexPolyFilled(inner, 3, IM_COL32(255, 255, 255, 255));
  dl.AddCircleFilled(b.at(0, 0.08f), b.len(0.4f) - scale, IM_COL32(255, 255, 255, 255), 28);
  dl.AddCircleFilled(b.at(0, 0.08f), b.len(0.4f) - 3 * scale, paint, 28);
}

// The speed gauge: a 270-degree arc open at the bottom, on a dark disc, lit from its left end
// for `amount` of the way.
void dial(ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
  Box b = boxOf(r, 1.0f);
  // The arc starts at 135 degrees, lower left with y down, and runs clockwise over the top to 405,
  // lower right. An amount of 0.5 ends at 270, straight up.
  const float from = kPi * 0.75f, sweep = kPi * 1.5f;
  const float radius = b.len(0.43f), thick = b.len(0.07f);
  Color disc = t.panel;
  // A theme panel that is nearly transparent is raised to 0.72 so the gauge keeps a dark ground
  // behind it.
  disc.a = std::max(disc.a, 0.72f);
  dl.AddCircleFilled(b.c, b.len(0.5f), col(disc), 48);
  dl.PathArcTo(b.c, radius, from, from + sweep, 40);
  dl.PathStroke(col(t.track), 0, thick);
  const float a = std::clamp(s.amount, 0.0f, 1.0f);
  if (a > 0.001f) {
    // The segment count shrinks with the arc so that its smoothness stays even, with at least 2
    // for a very short one.
    dl.PathArcTo(b.c, radius, from, from + sweep * a, std::max(2, static_cast<int>(40 * a)));
    dl.PathStroke(col(s.ink), 0, thick);
  }
}

// The menu's race modes, each on a disc of the primary colour so the three read as a set.
void modeDisc(ImDrawList& dl, const Box& b, const UiTheme& t) {
  dl.AddCircleFilled(b.c, b.len(0.5f), col(t.accentButton), 40);
  dl.AddCircle(b.c, b.len(0.5f), col(t.text, 0.25f), 40, b.len(0.02f));
}

// A season: the cup at its end.
void trophy(ImDrawList& dl, const Box& b, ImU32 ink) {
  ImVec2 bowl[4] = {b.at(-0.2f, -0.26f), b.at(0.2f, -0.26f), b.at(0.11f, 0.02f), b.at(-0.11f, 0.02f)};
  dl.AddConvexPolyFilled(bowl, 4, ink);
  // Rounds off the bowl's flat bottom: the radius 0.11 equals half the bowl's width there, and the
  // stem starts at 0.08, inside this disc, so the two join.
  dl.AddCircleFilled(b.at(0, 0.0f), b.len(0.11f), ink, 20);
  for (float d : {-1.0f, 1.0f}) {
    // The right handle is the half circle from -90 to 90 degrees, the left one from 90 to 270, so
    // both bulge away from the bowl.
    dl.PathArcTo(b.at(d * 0.2f, -0.14f), b.len(0.09f), d > 0 ? -kPi * 0.5f : kPi * 0.5f, d > 0 ? kPi * 0.5f : kPi * 1.5f, 10);
    dl.PathStroke(ink, 0, b.len(0.045f));
  }
  line(dl, b, 0, 0.08f, 0, 0.2f, ink, 0.07f);
  dl.AddRectFilled(b.at(-0.14f, 0.19f), b.at(0.14f, 0.27f), ink, b.len(0.02f));
}

// One against one: two lanes, two arrows side by side, the rival's a little behind.
void headToHead(ImDrawList& dl, const Box& b, ImU32 ink) {
  // Four dashes, starting at -0.28, -0.14, 0 and 0.14, each half as long as the step.
  for (float y = -0.28f; y < 0.28f; y += 0.14f) line(dl, b, 0, y, 0, y + 0.07f, ink, 0.03f);
  for (float d : {-1.0f, 1.0f}) {
    // A negative lift is upward, so the left arrow is the one ahead: its tip is at -0.33 against
    // -0.23 on the right.
    const float x = d * 0.15f, lift = d < 0 ? -0.06f : 0.04f;
    ImVec2 head[3] = {b.at(x, -0.27f + lift), b.at(x + 0.1f, -0.12f + lift), b.at(x - 0.1f, -0.12f + lift)};
    dl.AddTriangleFilled(head[0], head[1], head[2], ink);
    line(dl, b, x, -0.13f + lift, x, 0.25f + lift, ink, 0.07f);
  }
}

// Knockout: a bracket, four to two to one.
void bracket(ImDrawList& dl, const Box& b, ImU32 ink) {
  const float w = 0.05f;
  for (float y : {-0.24f, -0.08f, 0.08f, 0.24f}) line(dl, b, -0.28f, y, -0.1f, y, ink, w);
  for (float y : {-0.16f, 0.16f}) {
    // The extra half stroke at both ends makes the upright cover the full thickness of the rows it
    // joins, which squares the corners. For y = -0.16 it joins the rows at -0.24 and -0.08 and
    // runs from -0.265 to -0.055.
    line(dl, b, -0.1f, y - 0.08f - w / 2, -0.1f, y + 0.08f + w / 2, ink, w);
    line(dl, b, -0.1f, y, 0.06f, y, ink, w);
  }
  line(dl, b, 0.06f, -0.16f - w / 2, 0.06f, 0.16f + w / 2, ink, w);
  line(dl, b, 0.06f, 0, 0.2f, 0, ink, w);
  dl.AddCircleFilled(b.at(0.25f, 0), b.len(0.065f), ink, 16);
}

// Under the logo: a stripe of the primary colour with slanted ends and two shorter ones
// trailing it, leaning as the logo's letters do.
void logoStripe(ImDrawList& dl, const UiRect& r, const UiTheme& t) {
  const float lean = r.h * 0.9f;
  auto bar = [&](float from, float to, float top, float bottom, ImU32 c) {
    ImVec2 p[4] = {ImVec2(r.x + from + lean * (1 - top), r.y + r.h * top), ImVec2(r.x + to + lean * (1 - top), r.y + r.h * top),
                   ImVec2(r.x + to + lean * (1 - bottom), r.y + r.h * bottom),
                   ImVec2(r.x + from + lean * (1 - bottom), r.y + r.h * bottom)};
    dl.AddConvexPolyFilled(p, 4, c);
  };
  // The top edge is shifted right by `lean`, so that much is held back from the width. With a rect
  // 109 wide and a lean of 9, the bars share 100 and the last one's top corner ends exactly at
  // 109.
  const float w = r.w - lean;
  bar(0, w * 0.72f, 0, 1, col(t.accent));
  bar(w * 0.76f, w * 0.88f, 0, 1, col(t.accent, 0.7f));
  bar(w * 0.92f, w, 0, 1, col(t.accent, 0.4f));
}

void check(ImDrawList& dl, const Box& b, ImU32 ink) {
  ImVec2 pts[3] = {b.at(-0.26f, 0.02f), b.at(-0.07f, 0.21f), b.at(0.28f, -0.2f)};
  dl.AddPolyline(pts, 3, ink, 0, b.len(0.13f));
}

using Painter = std::function<void(ImDrawList&, const UiRect&, const SpriteStyle&, const UiTheme&)>;

// Built on the first call and kept until the program ends, so the reference stays valid. A sprite
// exists exactly when it has an entry here, since both exists() and draw() look it up in this map.
const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> m = [] {
    std::map<std::string, Painter> m;
    // The dimming goes in first, otherwise it would darken the padlock as well. The style supplies
    // only the scale of the corner radius; the colours are the theme's.
    m["lock"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
      // Dims what it covers and sets the padlock above the centre, so a label under it still reads.
      dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), col(t.lockOverlay), t.smallRadius * s.scale);
      // The padlock in the middle, over the card's picture, clear of the texts above and below.
      padlock(dl, boxOf(r, 0.28f), col(t.textMuted));
    };
    m["caution"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& /*s*/, const UiTheme& t) {
      caution(dl, boxOf(r, 0.95f), col(t.warning), col(t.text));
    };
    // Follows the style's rotation, with the top mark in the accent colour to make the turn
    // visible.
    m["steeringWheel"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
      wheel(dl, boxOf(r, 0.95f, s.rotation), col(s.ink, 0.75f), col(t.accent));
    };
    // The default and pressed names share one painter here and in the two pairs below; the shapes
    // are the same, and any difference must come from the caller's ink.
    for (const char* n : {"defaultSteering", "pressedSteering"})
      m[n] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
        wheel(dl, boxOf(r, 0.62f), col(s.ink), col(s.ink));
      };
    for (const char* n : {"defaultButtons", "pressedButtons"})
      m[n] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) { buttonsIcon(dl, boxOf(r, 0.72f), col(s.ink)); };
    for (const char* n : {"defaultTilt", "pressedTilt"})
      m[n] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) { tiltIcon(dl, boxOf(r, 0.7f), col(s.ink)); };
    m["gasPedal"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      pedal(dl, r, s.scale, col(s.fill), col(s.ink, 0.8f), 4);
    };
    m["brakePedal"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      pedal(dl, r, s.scale, col(s.fill), col(s.ink, 0.8f), 3);
    };
    // `right` is captured by value because the stored function outlives the loop; a reference
    // would dangle.
    for (bool right : {false, true})
      m[right ? "arrowRight" : "arrowLeft"] = [right](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
        Box b = boxOf(r, 0.8f);
        dl.AddCircleFilled(b.c, b.len(0.48f), col(s.fill), 40);
        dl.AddCircle(b.c, b.len(0.48f), col(s.ink, 0.8f), 40, 2.5f * s.scale);
        chevron(dl, b, right, col(s.ink), 0.08f);
      };
    m["pause"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      Box b = boxOf(r, 0.5f);
      line(dl, b, -0.16f, -0.3f, -0.16f, 0.3f, col(s.ink), 0.16f);
      line(dl, b, 0.16f, -0.3f, 0.16f, 0.3f, col(s.ink), 0.16f);
    };
    m["camera"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      Box b = boxOf(r, 0.62f);
      dl.AddRect(b.at(-0.42f, -0.22f), b.at(0.42f, 0.32f), col(s.ink), b.len(0.08f), 0, b.len(0.07f));
      dl.AddRectFilled(b.at(-0.16f, -0.34f), b.at(0.16f, -0.22f), col(s.ink), b.len(0.03f));
      dl.AddCircle(b.at(0, 0.05f), b.len(0.15f), col(s.ink), 20, b.len(0.07f));
    };
    m["check"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) { check(dl, boxOf(r, 0.9f), col(s.ink)); };
    m["mapDot"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      // Dividing by the fill's own alpha makes the paint opaque: 0.12 times 1 / 0.12 is 1. The
      // floor of 0.01 avoids a division by zero, and a fill with alpha 0 stays invisible.
      mapDot(dl, boxOf(r, 1.0f), col(s.fill, 1 / std::max(s.fill.a, 0.01f)), s.scale);
    };
    m["mapPlayer"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& /*t*/) {
      mapPlayer(dl, boxOf(r, 1.0f, s.rotation), col(s.fill, 1 / std::max(s.fill.a, 0.01f)), s.scale);
    };
    m["modeSeason"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
      // One box serves both the disc and the symbol, and the disc must come first or it would
      // cover the symbol; the other two modes work likewise.
      Box b = boxOf(r, 1.0f);
      modeDisc(dl, b, t);
      trophy(dl, b, col(s.ink));
    };
    m["modeOneVsOne"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
      Box b = boxOf(r, 1.0f);
      modeDisc(dl, b, t);
      headToHead(dl, b, col(s.ink));
    };
    m["modeKnockout"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
      Box b = boxOf(r, 1.0f);
      modeDisc(dl, b, t);
      bracket(dl, b, col(s.ink));
    };
    m["logoStripe"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& /*s*/, const UiTheme& t) { logoStripe(dl, r, t); };
    m["dial"] = [](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) { dial(dl, r, s, t); };
    // Names count from 1 and shapes from 0, so "car1" draws kind 0.
    for (int k = 0; k < 4; ++k)
      m["car" + std::to_string(k + 1)] = [k](ImDrawList& dl, const UiRect& r, const SpriteStyle& s, const UiTheme& t) {
        // Here the style's ink is the body paint, and the outline and hubs take the theme's text
        // colour.
        car(dl, r, k, col(s.ink), col(t.text, 0.9f));
      };
    return m;
  }();
  return m;
}

}  // namespace

bool WidgetLayerSprites::exists(const std::string& name) { return painters().count(name) > 0; }

// This list is separate from the painter table, so a new scheme picture has to be added to both.
bool WidgetLayerSprites::isSchemeIcon(const std::string& name) {
  for (const char* n : {"defaultSteering", "pressedSteering", "defaultButtons", "pressedButtons", "defaultTilt", "pressedTilt"})
    if (name == n) return true;
  return false;
}

// Searching back from position 0 can match only at the start, so this is a plain prefix test. It
// does not check that the sprite exists.
bool WidgetLayerSprites::isHighlighted(const std::string& name) { return name.rfind("pressed", 0) == 0; }

// An unknown name adds nothing to the draw list and returns false, leaving the caller free to draw
// something else.
bool WidgetLayerSprites::draw(ImDrawList& dl, const std::string& name, const UiRect& rect, const SpriteStyle& style, const UiTheme& theme) {
  auto it = painters().find(name);
  if (it == painters().end()) return false;
  it->second(dl, rect, style, theme);
  return true;
}

}  // namespace lapline
