// What the browser's page hands the game beside SDL's events: the device's motion sensor,
// which SDL does not read in the browser. The page (web/lapline-page.js) turns the sensor's
// m/s² into g in the screen's own axes before calling.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/Vector3.h"
#include "platform/input/Input.h"

extern "C" EMSCRIPTEN_KEEPALIVE void lapline_set_tilt(float x, float y, float z) {
  lapline::Input::setAcceleration(lapline::Vector3(x, y, z));
}
#endif
