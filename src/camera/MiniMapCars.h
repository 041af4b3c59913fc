#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lapline {

class Camera;
class Image;
class Transform;

// On the HUD's minimap picture: every car of the race as a dot in its paint colour over the
// minimap camera's picture, the player's larger and with a mark toward its heading. The dots are
// widgets placed where each car stands in the camera's view, so they need nothing of the
// renderer and read the same headless. A car off the picture sits on its edge, toward where it
// is. The picture (this object's Image) must show the whole of the camera's square view.
class MiniMapCars : public Behaviour {
 public:
  Ref<SceneObject> miniMapCamera;  // the object carrying the minimap's orthographic top-down camera
  float dotSize = 14;              // reference pixels, an opponent's dot
  float playerDotSize = 22;        // reference pixels, the player's dot with its heading mark

  // Where a world point falls in a top-down orthographic camera's square picture: x from the
  // left and y from the top, 0 … 1 inside it. `halfSize` is the camera's orthographic size.
  struct MapPoint {
    float x = 0, y = 0;
  };
  static MapPoint mapPoint(const Transform& camera, float halfSize, const Vector3& world);
  // The dot's colour: the car body's paint (sRGB), or white when the body or its material is
  // not known.
  static Color paintOf(const SceneObject& car);

  // After the minimap camera has moved over the player's car (MiniMap, onLateFrame, earlier in
  // scene order), so each dot is where its car is drawn in this frame's picture.
  void onLateFrame() override;

 private:
  struct Dot {
    Handle<SceneObject> car;
    Handle<Image> image;
    bool player = false;
  };
  void findCars();
  void place(Dot& d, const Transform& cam, float halfSize);
  std::vector<Dot> dots_;
  bool found_ = false;
  const void* playerLookedFor_ = nullptr;  // the race manager's car when the dots were made
};

}  // namespace lapline
