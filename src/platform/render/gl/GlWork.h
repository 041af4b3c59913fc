#pragma once

namespace lapline::gl {

// What the renderer built since the process started, counted process-wide (GL's thread only).
// A program built in the middle of a frame is the hitch players feel (tens to hundreds of
// milliseconds on a software GL); the frame log reads these to say what a slow frame did, and
// the tests that a race builds nothing once its scene is loaded.
struct GlWork {
  int programsInFrame = 0;  // programs a draw met unbuilt and built on the spot
  int programsAhead = 0;    // built ahead of their first draw: at a scene's load, behind the menu
  int programsStored = 0;   // built behind the menu only to fill the program cache, then dropped
  int modelsLoaded = 0;     // models read from their files and uploaded
  int targetsMade = 0;      // colour targets (textures with a frame buffer) made or remade
};

GlWork& glWork();

}  // namespace lapline::gl
