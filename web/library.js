// Emscripten library functions that SDL's browser audio and callbacks call by name, which
// emscripten's own SDL port links in for it: named here so that our SDL, built from Debian's
// source, finds them too.
mergeInto(LibraryManager.library, {
  lapline_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  lapline_sdl_needs: function () {},
});
