/*
 * Finds the folder the game's assets are read from and refuses one that is incomplete or belongs
 * to another version. Candidate folders are gathered first, from the executable's location and the
 * XDG list, and locate then walks them in order and has check judge the first that exists. A
 * folder given by the player bypasses that list but goes through the same check. Failures travel
 * as message strings, where an empty string means success, so callers must test the string before
 * using the folder.
 */
#include "platform/system/AssetPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/system/AssetFetch.h"
#include "platform/system/GameVersion.h"

namespace lapline {
namespace fs = std::filesystem;

namespace {

// The first line of a small file, without its line end; nothing when it cannot be read.
bool firstLine(const fs::path& file, std::string& line) {
  std::ifstream in(file);
  if (!in || !std::getline(in, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return true;
}

std::string expects() { return "Lapline " + GameVersion::text() + " expects"; }

// The scene list and every scene file it names; parse errors are the scene list's to report.
std::string checkScenes(const fs::path& dir) {
  const fs::path list = dir / "scenes" / "scenes.json";
  std::ifstream in(list);
  if (!in) return "the assets folder " + dir.string() + " is incomplete: scenes/scenes.json is missing (" + expects() + " it)";
  // The false argument turns off exceptions: malformed JSON yields a discarded value, which is not
  // an object, so the next line returns without an error.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) return {};
  for (const auto& s : j["scenes"]) {
    if (!s.is_object() || !s.contains("file") || !s["file"].is_string()) continue;
    const std::string file = s["file"].get<std::string>();
    if (!AssetPath::staysInside(file)) continue;
    std::error_code ec;
    // A scene absent from disk is accepted when it arrives on request; onRequest starts no fetch,
    // so this check downloads nothing. Where onRequest answers false, the file must already be
    // there.
    if (!fs::is_regular_file(dir / "scenes" / file, ec) && !AssetFetch::onRequest((dir / "scenes" / file).string()))
      return "the assets folder " + dir.string() + " is incomplete: scenes/" + file + " is missing (" + expects() +
             " every scene of scenes/scenes.json)";
  }
  return {};
}

// `required` only decides whether a missing stamp is an error. A stamp that exists is compared in
// either case, so a source tree carrying another version's stamp is refused too.
std::string checkStamp(const fs::path& dir, bool required) {
  const fs::path stamp = dir / AssetPath::kStampFile;
  std::error_code ec;
  if (!fs::exists(stamp, ec)) {
    if (!required) return {};
    return stamp.string() + " is missing: " + dir.string() + " holds no assets of Lapline " + GameVersion::text() +
           "; reinstall the game or give its assets with --assets DIR";
  }
  std::string said;
  if (!firstLine(stamp, said)) said.clear();
  if (said == GameVersion::text()) return {};
  return stamp.string() + " says " + (said.empty() ? std::string("nothing") : "version " + said) + ": " +
         dir.string() + " holds the assets of another version, and this is Lapline " + GameVersion::text() +
         "; reinstall the game or give its own assets with --assets DIR";
}

}  // namespace

// A leading slash must be refused because joining a folder with an absolute path drops the folder.
bool AssetPath::staysInside(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  // Compares whole path components, so "a..b/c.json" passes while "a/../c.json" is refused.
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

std::vector<AssetPath::Place> AssetPath::searchPlaces(const std::string& exe, const std::string& xdgDataDirs) {
  std::vector<Place> places;
  if (!exe.empty()) {
    const fs::path bin = fs::path(exe).parent_path();
    // Normalising is purely textual: for /usr/games/lapline, "/usr/games/../share/games/lapline"
    // becomes /usr/share/games/lapline.
    places.push_back({(bin / ".." / "share" / "games" / "lapline").lexically_normal().string(), true});
    places.push_back({(bin / ".." / "share" / "lapline").lexically_normal().string(), true});
    std::string source;
    if (firstLine(bin / kBuildTreeMarker, source) && !source.empty()) places.push_back({source, false});
  }
  std::stringstream dirs(xdgDataDirs.empty() ? std::string("/usr/local/share:/usr/share") : xdgDataDirs);
  // "/a::b:/c" splits into "/a", "", "b" and "/c"; only "/a" and "/c" add places, two each.
  for (std::string d; std::getline(dirs, d, ':');) {
    if (d.empty() || d.front() != '/') continue;  // the XDG rule: relative entries are ignored
    places.push_back({(fs::path(d) / "games" / "lapline").lexically_normal().string(), true});
    places.push_back({(fs::path(d) / "lapline").lexically_normal().string(), true});
  }
  return places;
}

std::vector<AssetPath::Place> AssetPath::platformPlaces() {
#ifdef LAPLINE_WEB_ASSETS
  return {{LAPLINE_WEB_ASSETS, false}};  // where the page's file system holds them
#endif
  std::error_code ec;
  // If the link cannot be read, the empty path passed on skips the places beside the executable
  // and leaves the XDG ones.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  return searchPlaces(ec ? std::string() : exe.string(), xdg ? xdg : "");
}

std::string AssetPath::check(const Place& place) {
  const fs::path dir(place.dir);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "the assets folder " + place.dir + " does not exist";
  // The stamp comes before the scenes, so a folder of another version is reported as such and not
  // as one with missing scenes.
  if (std::string err = checkStamp(dir, place.stamped); !err.empty()) return err;
  return checkScenes(dir);
}

// `dir` is written only on success; on an error it keeps what the caller had in it.
std::string AssetPath::locate(const std::string& given, const std::vector<Place>& places, std::string& dir) {
  if (!given.empty()) {
    if (std::string err = check({given, false}); !err.empty()) return "--assets " + given + ": " + err;
    dir = given;
    return {};
  }
  // The first folder that exists decides: one of another version is refused rather than passed
  // over for an older one further down the list.
  std::string looked;
  for (const Place& p : places) {
    std::error_code ec;
    if (fs::exists(p.dir, ec)) {
      if (std::string err = check(p); !err.empty()) return err;
      dir = p.dir;
      return {};
    }
    looked += (looked.empty() ? "" : ", ") + p.dir;
  }
  return "no assets folder found (looked in " + (looked.empty() ? std::string("no place") : looked) +
         "); reinstall the game or give its assets with --assets DIR";
}

}  // namespace lapline
