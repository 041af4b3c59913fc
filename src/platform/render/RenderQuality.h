#pragma once
#include <optional>
#include <string>

namespace lapline {

// How much of the picture a frame may afford. The high preset is the full picture; the
// lower ones switch off or shrink what costs most on a software renderer or a weak GPU.
enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

// The switches the renderer and the effects read each frame. One place sets them from a
// preset (apply); a pass or an emitter that can be switched off reads its own switch here
// rather than asking for the preset, so a preset can change without touching it.
struct RenderQuality {
  static inline QualityPreset preset = QualityPreset::High;

  // Tyre smoke, verge dust and sparks.
  static inline bool particles = true;
  // Skid marks left on the asphalt.
  static inline bool skidMarks = true;
  // Street lamps and the cars' headlights lighting the road (point and spot lights).
  static inline bool localLights = true;
  // Scenery that only adds life (crowds, small props); 1 draws all of it, 0 only what frames
  // the road.
  static inline float sceneryDetail = 1.0f;

  // The share (0-1] of the screen's width and height the 3D picture is drawn at; the image
  // effects scale it up to the screen, and the widgets are drawn over it at full size.
  static inline float resolutionScale = 1.0f;
  // Texels along a side of the sun's shadow map; 0: no shadow at all.
  static inline int shadowMapPx = 1024;
  // Image effects: the edge smoothing, the lens flare toward the sun, the speed blur.
  static inline bool fxaa = true;
  static inline bool lensFlare = true;
  static inline bool motionBlur = true;
  // Multiplies every draw distance a scene gives (the full forms' reach and the low-poly
  // forms' start): below 1 the low-poly forms take over nearer and far scenery goes sooner.
  static inline float drawDistanceScale = 1.0f;
  // Cameras into textures (the minimap) draw once in this many frames; the widgets show the
  // last picture in between.
  static inline int textureCameraEvery = 1;

  // Sets every switch from `p`.
  static void apply(QualityPreset p);

  // "low", "medium", "high".
  static const char* name(QualityPreset p);
  // The preset a name gives (as name() writes it, any case); none for anything else.
  static std::optional<QualityPreset> parse(const std::string& name);
};

}  // namespace lapline
