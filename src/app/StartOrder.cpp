/*
 * Holds the table that fixes the order of the start-up hooks, and passes it to AppHooks::runAll
 * with the engine and the start options. The position of a row is what counts; the text beside
 * each name gives the reason for its place. Some of those reasons depend on one another, as with
 * the store, which takes its lock before the log writes and is flushed before the log closes, so
 * read both rows before moving either.
 */
#include "app/StartOrder.h"

#include <iterator>

#include "app/AppOptions.h"

namespace lapline {
namespace {

// Modules that a command adds itself once the engine has started (a race from the command
// line, a replay being played) come after all of these, so they see every phase's work done.
constexpr StartPlace kStartOrder[] = {
    {"ad-networks",
     "input phase, first: the networks' loads and countdowns run on real time and need nothing "
     "of this frame, and an advert they open or close this frame is there before the widgets "
     "hear this frame's presses"},
    {"audio",
     "after the GUI: hands the master volume to the sound backend once this frame's settings "
     "have been changed; first to quit, so nothing plays while the store and log close"},
    {"sound-device",
     "beside the audio layer it feeds: starts opening the device as the first scene starts and "
     "installs it at that frame's end, when its one log line finds the log's sinks in place"},
    {"physics",
     "a scene's world is made before any later module's scene start, and each physics step is "
     "run before the replay records or feeds that step's input"},
    {"render",
     "resets a starting scene's render settings and prunes the editor drawing of past frames "
     "before anything draws into this frame's"},
    {"store",
     "takes the data folder's lock before the log writes into that folder, so a second game on "
     "the same folder stops before touching the first one's files; flushed at quit before the "
     "log closes, so a failed flush is in the log"},
    {"log", "after the store (see there); its sinks last until the engine goes"},
    {"input",
     "input phase: applies the devices' queued keys, pointers and text as this frame's before "
     "the widgets, the behaviours and the physics steps read them; a new engine starts with "
     "nothing held"},
    {"widgets",
     "input phase: sends this frame's pointer presses to the widget under the pointer and the "
     "focused field its keys before the replay or a command acts on the same frame"},
    {"car-audio", "drawing phase: the cars' sounds follow where late logic left them this frame"},
    {"car-effects",
     "drawing phase, after the render module made the scene's effects room: the tyres' smoke, "
     "dust and marks and the knocks' sparks from where the frame's physics left the cars"},
    {"vehicle",
     "a starting scene has no keyboard ramp or attached on-screen controls left from the one "
     "before"},
    {"window-layers",
     "no module: adds the window's layers once (input, widgets, console: the order they hear "
     "events and draw in)"},
    {"replays",
     "last: playback's recorded events and inputs replace what the devices gave this frame, "
     "each step's input is recorded after the world has stepped, and a race's end is seen after "
     "the GUI"},
};

}  // namespace

// The span views a constant array with static lifetime, so it copies nothing and stays valid for
// as long as the program runs.
std::span<const StartPlace> startOrder() { return kStartOrder; }

// An error comes back as text for the caller to report; nothing is printed here.
std::string startModules(Engine& engine, const StartOptions& o) { return AppHooks::runAll(engine, o, startOrder()); }

// Narrows the command line's options to the ones the hooks receive. A hook sees only StartOptions,
// so an option it newly needs has to be carried across here as well.
StartOptions startOptions(const AppOptions& o) {
  StartOptions s;
  s.dataDir = o.dataDir;
  s.assetsDir = o.assetsDir;
  s.verbose = o.verbose;
  // One of the four is enough to keep the device closed: a run with --screenshot has it off even
  // though headless is false, and so has a scenario or an icon run.
  s.soundDevice = !o.headless && o.screenshot.empty() && o.scenario.empty() && o.icon.empty();
  s.editorOverlay = o.editorOverlay;
  s.console = o.console;
  return s;
}

}  // namespace lapline
