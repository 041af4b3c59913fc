#pragma once
#include <string>
#include <vector>

namespace lapline {

// Where the game's assets are, and names that scenes and settings give for files under them.
//
// The game is relocatable: no path is fixed when it is built. It looks beside its own
// executable first, as installed (a `cmake --install` prefix: bin/ and share/lapline; Debian's
// games: /usr/games and /usr/share/games/lapline), then in the source tree a build names
// beside the binary it built, then in $XDG_DATA_DIRS. An installed folder carries a stamp of
// the version it belongs to, so the assets of another version are refused by name.
class AssetPath {
 public:
  // True for a relative path with no ".." step, no backslash and no NUL: a scene can then never
  // make the game read a file outside the assets folder.
  static bool staysInside(const std::string& name);

  // One folder where the assets may be.
  struct Place {
    std::string dir;
    bool stamped = true;  // must carry this version's stamp (installed folders; not a source tree)
    bool operator==(const Place&) const = default;
  };

  // The places, in order, for a game whose executable is `exe` (a full path), with
  // `xdgDataDirs` as $XDG_DATA_DIRS holds it (empty: /usr/local/share:/usr/share, as the XDG
  // rule says): <exe dir>/../share/games/lapline, <exe dir>/../share/lapline, the folder named
  // on the first line of <exe dir>/lapline-assets (a build-tree run), then <d>/games/lapline
  // and <d>/lapline for each absolute folder d of the list.
  static std::vector<Place> searchPlaces(const std::string& exe, const std::string& xdgDataDirs);

  // This platform's places: the running executable's (/proc/self/exe) and $XDG_DATA_DIRS. A
  // build with a file system of its own (the browser's) answers its own root here; everything
  // else about the assets is the same on every platform.
  static std::vector<Place> platformPlaces();

  // What keeps `place` from being this version's assets folder, or empty: no such folder, a
  // stamp of another version (or none where one belongs), the scene list or a scene it names
  // missing. Each message names the file and the version this game expects.
  static std::string check(const Place& place);

  // The assets folder into `dir`: `given` (--assets; its stamp checked when it has one) when not
  // empty, else the first of `places` that exists, checked. An error names where it looked.
  static std::string locate(const std::string& given, const std::vector<Place>& places, std::string& dir);

  static constexpr const char* kStampFile = "version";               // in an installed assets folder
  static constexpr const char* kBuildTreeMarker = "lapline-assets";  // beside a built binary
};

}  // namespace lapline
