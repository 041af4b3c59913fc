#pragma once

namespace lapline {

// How much of the picture a frame may afford. The high preset is the full picture; the
// lower ones switch off or shrink what costs most on a software renderer or a weak GPU.
enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

// The switches the renderer and the effects read each frame. One place sets them from a
// preset (the quality setting); a pass or an emitter that can be switched off reads its own
// switch here rather than asking for the preset, so a preset can change without touching it.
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
};

}  // namespace lapline
