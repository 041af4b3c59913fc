#include "platform/system/AssetFetch.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lapline {

namespace {

AssetFetch::Source& source() {
  static AssetFetch::Source s;
  return s;
}

#ifdef __EMSCRIPTEN__
// The page's answer: 0 ready (in no package, or its package is here), 1 fetching, 2 failed.
// A page without the package table (a scenario page of its own) has every file.
EM_JS(int, lapline_request_asset, (const char* file), {
  return Module.laplinePackages ? Module.laplinePackages.request(UTF8ToString(file)) : 0;
});
EM_JS(int, lapline_asset_on_request, (const char* file), {
  return Module.laplinePackages && Module.laplinePackages.holds(UTF8ToString(file)) ? 1 : 0;
});
#endif

}  // namespace

AssetFetch::State AssetFetch::request(const std::string& file) {
  if (source()) return source()(file);
#ifdef __EMSCRIPTEN__
  switch (lapline_request_asset(file.c_str())) {
    case 1: return State::Fetching;
    case 2: return State::Failed;
    default: return State::Ready;
  }
#else
  return State::Ready;
#endif
}

bool AssetFetch::onRequest(const std::string& file) {
#ifdef __EMSCRIPTEN__
  return lapline_asset_on_request(file.c_str()) != 0;
#else
  (void)file;
  return false;
#endif
}

void AssetFetch::setSource(Source s) { source() = std::move(s); }

}  // namespace lapline
