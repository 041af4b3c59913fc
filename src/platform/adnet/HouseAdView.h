#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace lapline {

class Scene;
class SceneObject;
struct UiRect;

// Draws the offline networks' house adverts with the game's own widgets, on a root object
// "HouseAds" that it adds to the active scene while there is something to show (and again to
// each new scene, since the adverts outlive the scenes):
//   /HouseAds/<banner instance name>   a banner, once loaded, with its Text child
//   /HouseAds/Card                     the full-screen card: Network, Headline, Countdown, and
//                                      a button named "Close" (interstitial) or "Skip" (video)
// Added last among the roots, the card is the topmost widget, so it takes every touch while
// it is up.
class HouseAdView : public Component {
 public:
  // Brings the view in the active scene up to date with the networks; makes it if needed.
  // Safe to call at any time: without a live scene it does nothing.
  static void refresh();
  // The view in the active scene, or null.
  static HouseAdView* current();

  // The card's button: closes the interstitial, or skips the video.
  void Dismiss();

  // Where a banner of this size sits (AdMob's position codes), in reference pixels.
  static UiRect bannerRect(int width, int height, int positionCode, int marginY);

 private:
  void sync();
  void syncBanners();
  void syncCard();
  void buildCard();
  Handle<SceneObject> card_, button_;
  static inline Handle<HouseAdView> current_;
};

}  // namespace lapline
