#include "platform/render/gl/Shaders.h"

#include <epoxy/gl.h>

#include "platform/render/gl/ProgramCache.h"

namespace lapline::gl {
namespace {

// Tone map and output encoding shared by every lit program: a filmic curve (the ACES fit of
// Narkowicz) on linear light, then sRGB. The sRGB curve's power is fitted with three square
// roots (Taylor's fit; within 0.4 of a level at 8 bits): a software GL pays for pow in full
// on every pixel.
#define LAPLINE_TONEMAP                                                          \
  "vec3 tonemap(vec3 x) {\n"                                                     \
  "  x = max(x, vec3(0.0));\n"                                                   \
  "  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);\n" \
  "}\n"                                                                          \
  "vec3 toSrgb(vec3 c) {\n"                                                      \
  "  c = clamp(c, 0.0, 1.0);\n"                                                  \
  "  vec3 lo = c * 12.92;\n"                                                     \
  "  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                         \
  "  vec3 hi = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;\n"        \
  "  return mix(lo, hi, step(vec3(0.0031308), c));\n"                            \
  "}\n"

const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
out vec3 vWorld;
out vec3 vNormal;
#ifdef VERTEX_COLORS
out vec4 vColor;
#endif
#ifdef SHADOW
out vec4 vShadow;
#endif
// The same depth from every variant: a receiver is drawn in two variants, one over the other.
invariant gl_Position;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
#ifdef VERTEX_COLORS
  vColor = aColor;
#endif
#ifdef SHADOW
  vShadow = uShadowMat * w;
#endif
  gl_Position = uViewProj * w;
}
)";

// The lit surface. A software GL runs both sides of every branch on every pixel, so each
// optional part is a variant chosen per draw (see kLitFeatures): UNLIT (minimap cameras: the
// flat colour), VERTEX_COLORS, NOISE (ground colour variation), COAT (the clear coat),
// SHADOW (the sun's shadow map; only for what lies inside it), POINTS (point lights).
const char* kLitFS = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef VERTEX_COLORS
in vec4 vColor;
#endif
#ifdef SHADOW
in vec4 vShadow;
#endif
layout(location = 0) out vec4 fragColor;
uniform vec4 uBase;          // linear rgb and alpha
uniform vec3 uEmissive;      // linear
uniform vec4 uSurface;       // roughness, metallic, clearcoat, noise
uniform vec3 uSunDir;        // toward the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogDensity;   // 1 / fog distance
uniform float uFar;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz, 1 / range²
uniform vec4 uPointColor[8];  // linear rgb, 1 / the width of a spot's soft edge in cosine
uniform vec4 uPointDir[8];    // a spot's direction, and the cosine of its cone's half angle (-2: all round)
)" LAPLINE_TONEMAP R"(
#ifdef NOISE
float hash2(vec2 p) {
  p = fract(p * vec2(0.3183099, 0.3678794) + vec2(0.71, 0.113));
  p *= 17.0;
  return fract(p.x * p.y * (p.x + p.y));
}
// Value noise over the ground plane: colour variation for grass and asphalt.
float noise2(vec2 x) {
  vec2 i = floor(x);
  vec2 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash2(i), hash2(i + vec2(1.0, 0.0)), f.x), mix(hash2(i + vec2(0.0, 1.0)), hash2(i + vec2(1.0, 1.0)), f.x), f.y);
}
#endif
#ifdef SHADOW
float sunShadow(vec3 n) {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  float slope = 1.0 - clamp(dot(n, uSunDir), 0.0, 1.0);
  float z = p.z - (0.0008 + 0.0025 * slope);
  float o = uShadowTexel * 0.75;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), z));
  s += texture(uShadowMap, vec3(p.xy + vec2(o, -o), z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-o, o), z));
  s += texture(uShadowMap, vec3(p.xy + vec2(o, o), z));
  s *= 0.25;
  // Outside the map (and past its far side) nothing is known to shade.
  bool outside = p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0;
  return outside ? 1.0 : s;
}
#endif
void main() {
  vec4 base = uBase;
#ifdef VERTEX_COLORS
  base *= vColor;
#endif
#ifdef UNLIT
  fragColor = vec4(toSrgb(base.rgb + uEmissive), 1.0);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#ifdef NOISE
  vec2 q = vWorld.xz + vWorld.y * 0.7;
  float nz = noise2(q * 0.31) * 0.65 + noise2(q * 2.7) * 0.35;
  base.rgb *= 1.0 + (nz - 0.5) * 1.6 * uSurface.w;
#endif
  vec3 toEye = uCamPos - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  float rough = uSurface.x;
  float metal = uSurface.y;
  vec3 diffuse = base.rgb * (1.0 - metal);
  vec3 f0 = mix(vec3(0.04), base.rgb, metal);
  float ndv = clamp(dot(n, v), 0.0, 1.0);
  float k = 1.0 - ndv;
  float k5 = (k * k) * (k * k) * k;
  vec3 fres = f0 + (1.0 - f0) * k5;

  float ndl = max(dot(n, uSunDir), 0.0);
#ifdef SHADOW
  float sh = sunShadow(n);
#else
  float sh = 1.0;
#endif
  vec3 h = normalize(uSunDir + v);
  float ndh = max(dot(n, h), 0.0);
  float r4 = max(rough * rough * rough * rough, 0.0005);
  float shin = min(2.0 / r4 - 2.0, 4096.0);
  float specularNorm = (shin + 8.0) / 25.13;
  vec3 specular = fres * specularNorm * pow(ndh, shin) * ndl;
  vec3 amb = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 r = reflect(-v, n);
  vec3 env = mix(uGroundAmbient, uSkyAmbient * 1.6, smoothstep(-0.2, 0.4, r.y));
#ifdef COAT
  // Clear coat: a strong, tight highlight (the 1024th power as ten squarings) and the sky in
  // the lacquer.
  float coat = uSurface.z;
  float coatF = 0.04 + 0.96 * k5;
  float tight = ndh;
  for (int i = 0; i < 10; ++i) tight *= tight;
  specular += vec3(coat * coatF * 130.0 * tight * ndl);
  vec3 envSpecular = env * (fres * (1.0 - rough) * (1.0 - rough) + coat * coatF * 0.6) * (1.0 - 0.5 * coat * coatF);
#else
  vec3 envSpecular = env * fres * (1.0 - rough) * (1.0 - rough);
#endif

  vec3 pointLight = vec3(0.0);
#ifdef POINTS
  for (int i = 0; i < uPointCount; ++i) {
    // Each light's few products only: a software GL pays for them on every pixel it lights.
    vec3 l = uPointPos[i].xyz - vWorld;
    float d2 = dot(l, l);
    vec3 ln = l * inversesqrt(max(d2, 1e-8));
    float a = clamp(1.0 - d2 * uPointPos[i].w, 0.0, 1.0);
    // A spot's cone with a soft edge; a point light's direction is zero, its cosine -2: 1.
    float cone = clamp((dot(-ln, uPointDir[i].xyz) - uPointDir[i].w) * uPointColor[i].w, 0.0, 1.0);
    pointLight += uPointColor[i].rgb * (a * a * cone * max(dot(n, ln), 0.0));
  }
#endif

  vec3 color = diffuse * (amb + uSunColor * ndl * sh + pointLight) + uSunColor * specular * sh + envSpecular + uEmissive;
  float fd = dist * uFogDensity;
  float fog = 1.0 - exp(-fd * fd);
  fog = max(fog, smoothstep(uFar * 0.7, uFar * 0.97, dist));
  color = mix(color, uFogColor, fog);
  fragColor = vec4(toSrgb(tonemap(color)), base.a);
#endif
}
)";

const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* kDepthFS = R"(
void main() {}
)";

// A triangle that covers the screen, from the vertex number alone.
const char* kScreenVS = R"(
out vec2 vUv;
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vNdc = p;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky behind the scene. The view ray is worked out at the three corners and interpolated:
// with the far and near planes at fixed depths it is linear across the screen. Powers are
// products and a square root (a software GL pays for pow in full on every pixel).
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uStars;  // 0: none (a day sky), 1: a clear night's
)" LAPLINE_TONEMAP R"(
// Stars: a few cells of a fine grid over the view directions each hold a point of light at a
// place and brightness of its own, fading toward the horizon's haze. Zero brightness adds
// exactly nothing, so a day sky is the same to the bit.
vec3 stars(vec3 dir) {
  vec3 p = dir * 360.0;
  vec3 cell = floor(p);
  vec3 h = fract(sin(vec3(dot(cell, vec3(127.1, 311.7, 74.7)), dot(cell, vec3(269.5, 183.3, 246.1)),
                          dot(cell, vec3(113.5, 271.9, 124.6)))) * 43758.5453);
  vec3 centre = cell + 0.25 + 0.5 * h;
  float d = length(p - centre);
  float on = step(0.965, h.x * 0.6 + h.y * 0.4);
  float glow = 1.0 - smoothstep(0.08, 0.5, d);
  float tint = h.z;
  return vec3(0.8 + 0.2 * tint, 0.85, 1.0 - 0.2 * tint) * (on * glow * (0.6 + 2.4 * h.z * h.z)) *
         smoothstep(0.02, 0.25, dir.y);
}
void main() {
  vec3 dir = normalize(vRay);
  float h = dir.y;
  vec3 col = mix(uHorizon, uZenith, sqrt(clamp(h, 0.0, 1.0)));
  float sd = max(dot(dir, uSunDir), 0.0);
  float disc = smoothstep(0.99955, 0.9998, sd);
  float s2 = sd * sd, s4 = s2 * s2, s16 = (s4 * s4) * (s4 * s4);
  vec3 glow = uSunColor * (s16 * s16 * s16 * 0.22 + s4 * s2 * 0.06);
  col += glow * clamp(h * 4.0 + 1.0, 0.0, 1.0) + uSunColor * disc * 6.0;
  col += stars(dir) * uStars;
  fragColor = vec4(toSrgb(tonemap(col)), 1.0);
}
)";

// The last pass, each part a variant (see kPostFeatures): FXAA (after Lottes' lightweight
// variant), MOTION (the speed blur). The picture may be smaller than the frame (a lower
// quality): it is read filtered at the frame's own place.
const char* kPostFS = R"(
in vec2 vUv;
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uMotion;
uniform float uAspect;  // the frame's width over its height
#ifdef FXAA
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The picture's own pixel and its four diagonal neighbours are read whole (texelFetch, clamped
// to the edge): the same values as filtered reads at texel centres, for a quarter of the work.
vec3 texelAt(ivec2 p, ivec2 last) { return texelFetch(uScene, clamp(p, ivec2(0), last), 0).rgb; }
// Along an edge, the mean of two filtered reads a third of the edge's step either side (the
// wider pair of the full filter adds a sixth of the cost for little a screen shows).
vec3 fxaa(vec2 uv) {
  ivec2 px = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 nw = texelAt(px + ivec2(-1, -1), last);
  vec3 ne = texelAt(px + ivec2(1, -1), last);
  vec3 sw = texelAt(px + ivec2(-1, 1), last);
  vec3 se = texelAt(px + ivec2(1, 1), last);
  vec3 m = texelFetch(uScene, px, 0).rgb;
  float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
  float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (lmax - lmin < max(0.0312, lmax * 0.125)) return m;
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
  return 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
}
#endif
void main() {
#ifdef FXAA
  vec3 col = fxaa(vUv);
#else
  vec3 col = texture(uScene, vUv).rgb;
#endif
#ifdef MOTION
  {
    // Speed blur: toward the edges the picture is smeared along the line to the middle of the
    // screen (where a car driving ahead sees the world stream from). The taps start at a
    // different place on every pixel (interleaved gradient noise), so the smear is one
    // continuous streak with a fine grain, never a few copies of the scenery side by side.
    vec2 fromMiddle = vUv - vec2(0.5);
    float r = length(fromMiddle * vec2(uAspect, 1.0)) * 2.0;
    float w = smoothstep(0.35, 1.1, r) * uMotion;
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec2 span = -fromMiddle * (0.09 * w);
    vec3 streak = vec3(0.0);
    for (int i = 0; i < 4; ++i) streak += texture(uScene, vUv + span * ((float(i) + jitter) * 0.25)).rgb;
    col = mix(col, streak * 0.25, min(w * 2.0, 1.0));
  }
#endif
  fragColor = vec4(col, 1.0);
}
)";

// The lens flare over the frame, added (blended one to one): a glow round the sun and four
// tinted discs along the line from the sun through the middle of the screen, each a sprite
// that covers only where it shows. Vertex 6 s to 6 s + 5 are sprite s (0 the glow).
#define LAPLINE_FLARE_SHAPES                                                       \
  "const float kAlong[4] = float[4](0.55, 0.9, 1.3, 1.75);\n"                      \
  "const float kRadius[4] = float[4](0.05, 0.025, 0.08, 0.04);\n"                  \
  "uniform vec4 uFlare;  // sun on screen (uv), strength, the frame's aspect\n"    \
  "vec2 discAt(int i) { return uFlare.xy + (vec2(0.5) - uFlare.xy) * 2.0 * kAlong[i]; }\n"

const char* kFlareVS = LAPLINE_FLARE_SHAPES R"(
uniform float uGlowReach;  // the glow's radius in screen heights: beyond it, less than half a level
out vec2 vUv;
flat out int vSprite;
void main() {
  int sprite = gl_VertexID / 6;
  int v = gl_VertexID - sprite * 6;
  int corner = v < 3 ? v : (v == 3 ? 0 : v - 2);  // two triangles: corners 0 1 2 and 0 2 3
  vec2 q = vec2(corner == 1 || corner == 2 ? 1.0 : -1.0, corner >= 2 ? 1.0 : -1.0);
  int i = max(sprite - 1, 0);
  vec2 centre = sprite == 0 ? uFlare.xy : discAt(i);
  float r = sprite == 0 ? uGlowReach : kRadius[i];
  vUv = centre + q * vec2(r / uFlare.w, r);
  vSprite = sprite;
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFlareFS = LAPLINE_FLARE_SHAPES R"(
in vec2 vUv;
flat in int vSprite;
layout(location = 0) out vec4 fragColor;
uniform vec3 uFlareColor;
const vec3 kTint[4] = vec3[4](vec3(0.5, 0.7, 1.0), vec3(1.0, 0.8, 0.5), vec3(0.6, 1.0, 0.7), vec3(1.0, 0.6, 0.8));
void main() {
  vec2 asp = vec2(uFlare.w, 1.0);
  int i = max(vSprite - 1, 0);
  vec3 f = vSprite == 0 ? uFlareColor * 0.35 * exp(-length((vUv - uFlare.xy) * asp) * 9.0)
                        : kTint[i] * 0.06 * (1.0 - smoothstep(kRadius[i] * 0.6, kRadius[i], length((vUv - discAt(i)) * asp)));
  fragColor = vec4(f * uFlare.z, 1.0);
}
)";

// One pass of a Kawase blur: four bilinear taps around the pixel at a growing distance.
const char* kBlurFS = R"(
in vec2 vUv;
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uOffset;  // in uv
void main() {
  vec3 c = texture(uSource, vUv + vec2(-uOffset.x, -uOffset.y)).rgb;
  c += texture(uSource, vUv + vec2(uOffset.x, -uOffset.y)).rgb;
  c += texture(uSource, vUv + vec2(-uOffset.x, uOffset.y)).rgb;
  c += texture(uSource, vUv + vec2(uOffset.x, uOffset.y)).rgb;
  fragColor = vec4(c * 0.25, 1.0);
}
)";

// Lines and world text: a colour per vertex, already as it shows on screen.
const char* kFlatVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFS = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Smoke, dust, sparks and skid marks: a display colour per corner, faded toward the shape's
// rim (a puff's circle, a streak's or a mark's long edges), blended over the picture.
const char* kEffectsVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aShape;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vShape;
out vec4 vColor;
void main() {
  vShape = aShape;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kEffectsFS = R"(
in vec2 vShape;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float edge = 1.0 - smoothstep(0.3, 1.0, length(vShape));
  float a = vColor.a * edge;
  if (a < 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// The widgets over the picture: ImGui's vertices in pixels (y down) with a straight-alpha
// colour each, times the texture (the font atlas reads white with the glyph's coverage as
// alpha; a picture such as the minimap is RGBA).
const char* kWidgetsVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;  // pixels to clip space over the display
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

const char* kWidgetsFS = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

const std::vector<ShaderProgramSource>& shaderPrograms() {
  static const std::vector<ShaderProgramSource> list = {
      {"lit", kLitVS, kLitFS, {kLitFeatures, kLitFeatures + kLitFeatureCount}},
      {"depth", kDepthVS, kDepthFS, {}},
      {"sky", kSkyVS, kSkyFS, {}},
      {"post", kScreenVS, kPostFS, {kPostFeatures, kPostFeatureCount + kPostFeatures}},
      {"blur", kScreenVS, kBlurFS, {}},
      {"flare", kFlareVS, kFlareFS, {}},
      {"flat", kFlatVS, kFlatFS, {}},
      {"effects", kEffectsVS, kEffectsFS, {}},
      {"widgets", kWidgetsVS, kWidgetsFS, {}},
  };
  return list;
}

const ShaderProgramSource* findShaderProgram(const std::string& name) {
  for (const auto& p : shaderPrograms())
    if (name == p.name) return &p;
  return nullptr;
}

GlslDialect contextDialect() {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string(v).rfind("OpenGL ES", 0) == 0 ? GlslDialect::Es300 : GlslDialect::Core330;
}

std::string shaderText(const char* body, GlslDialect dialect, bool fragment, const std::vector<const char*>& defines) {
  std::string s = dialect == GlslDialect::Core330 ? "#version 330 core\n" : "#version 300 es\n";
  if (dialect == GlslDialect::Es300)
    s += fragment ? "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                  : "precision highp float;\nprecision highp int;\n";
  for (const char* d : defines) s += std::string("#define ") + d + "\n";
  s += body;
  return s;
}

namespace {

GLuint compileStage(GLenum stage, const std::string& text, std::string& error) {
  GLuint sh = glCreateShader(stage);
  const char* p = text.c_str();
  glShaderSource(sh, 1, &p, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(sh, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// The variant's defines, and its features' names for messages (" (SHADOW, POINTS)").
std::vector<const char*> variantDefines(const ShaderProgramSource& src, unsigned features, std::string& variant) {
  std::vector<const char*> defines;
  for (size_t i = 0; i < src.features.size(); ++i)
    if (features & (1u << i)) {
      defines.push_back(src.features[i]);
      variant += std::string(variant.empty() ? " (" : ", ") + src.features[i];
    }
  if (!variant.empty()) variant += ")";
  return defines;
}

}  // namespace

bool programCached(const ShaderProgramSource& src, GlslDialect dialect, unsigned features) {
  std::string variant;
  const std::vector<const char*> defines = variantDefines(src, features, variant);
  return ProgramCache::has(shaderText(src.vertex, dialect, false, defines), shaderText(src.fragment, dialect, true, defines));
}

unsigned buildProgram(const ShaderProgramSource& src, GlslDialect dialect, std::string& error, unsigned features) {
  std::string variant;
  const std::vector<const char*> defines = variantDefines(src, features, variant);
  const std::string vertexText = shaderText(src.vertex, dialect, false, defines);
  const std::string fragmentText = shaderText(src.fragment, dialect, true, defines);
  if (GLuint cached = ProgramCache::load(vertexText, fragmentText)) return cached;
  std::string err;
  GLuint vs = compileStage(GL_VERTEX_SHADER, vertexText, err);
  if (!vs) {
    error = std::string(src.name) + variant + " vertex shader: " + err;
    return 0;
  }
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragmentText, err);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(src.name) + variant + " fragment shader: " + err;
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  const bool keep = ProgramCache::storing();
  if (keep) glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(prog);
  // Detached, the stages are deleted now: the driver keeps their source and compiled form
  // for as long as they stay attached, and the linked program needs neither.
  glDetachShader(prog, vs);
  glDetachShader(prog, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    error = std::string(src.name) + variant + " program: " + log;
    glDeleteProgram(prog);
    return 0;
  }
  if (keep) ProgramCache::store(prog, vertexText, fragmentText);
  return prog;
}

}  // namespace lapline::gl
