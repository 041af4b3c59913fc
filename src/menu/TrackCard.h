#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

class Text;

// One button of the track selection: the track's name, a small top-down picture of its shape
// and the player's best lap there, read from the track catalog that tools/trackgen writes
// (assets/tracks/catalog.json) and from the store's records. The picture is a ring of small
// dots under `outline`, made when the card first shows.
class TrackCard : public Behaviour {
 public:
  int track = 0;               // build index 1-7
  Ref<Text> nameLabel;         // shows the track's name
  Ref<Text> bestLabel;         // shows "Best lap MM:SS.hh", or that there is none yet
  Ref<SceneObject> outline;    // the dots are made under it (it carries no widget)
  float pictureX = 75, pictureY = 44, pictureSize = 96;  // reference pixels within the card

  void onEnable() override;

  // The catalog's entry of `track`: its name and shape (points 0..1, x right, y down), or
  // empty when the catalog has none; `error` says why.
  struct Entry {
    std::string name;
    int length = 0;
    std::vector<std::pair<float, float>> outline;
  };
  static std::optional<Entry> entry(int track, std::string& error);
  static void forgetCatalog();  // tests

 private:
  bool drawn_ = false;
};

}  // namespace lapline
