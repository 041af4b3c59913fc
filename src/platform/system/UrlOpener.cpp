/*
 * Checks a link, logs the outcome and passes an accepted one to the current handler. open asks
 * refusal first, so nothing reaches the handler, or is logged as being opened, before it has
 * passed every test there. Without an engine, or with a headless one, an accepted link stops at
 * the log and still counts as a success. A handler that fails gives a warning and false.
 */
#include "platform/system/UrlOpener.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace lapline {
namespace {

bool sdlOpen(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

UrlOpener::Handler& handler() {
  static UrlOpener::Handler h = sdlOpen;
  return h;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A link quoted in a log line: control characters shown as '?', long links cut.
std::string printable(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size() && i < 200; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

std::string UrlOpener::refusal(const std::string& url) {
  size_t schemeLen = 0;
  if (startsWithNoCase(url, "https://")) schemeLen = 8;
  else if (startsWithNoCase(url, "http://")) schemeLen = 7;
  else return "only http and https links are opened";
  if (url.size() > kMaxLength) return "the link is longer than " + std::to_string(kMaxLength) + " characters";
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return "the link holds blanks or control characters";
  size_t hostEnd = url.find_first_of("/?#", schemeLen);
  std::string authority = url.substr(schemeLen, hostEnd == std::string::npos ? std::string::npos : hostEnd - schemeLen);
  // What stands before the last '@' is user information, not the host: "user@host:80" leaves
  // "host:80", while "user@:80" leaves ":80" and is refused.
  size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host[0] == ':') return "the link has no host";
  return {};
}

bool UrlOpener::open(const std::string& url) {
  if (std::string why = refusal(url); !why.empty()) {
    // A refused link may hold control characters or be very long, so it is quoted through
    // printable; accepted links have passed those tests and are logged whole.
    Log::warning("Refused to open the link " + printable(url) + ": " + why);
    return false;
  }
  Engine* e = Engine::instance();
  if (!e || e->config().headless) {
    Log::info("Opening link (headless, not opened): " + url);
    return true;
  }
  Log::info("Opening link: " + url);
  std::string error;
  if (!handler()(url, error)) {
    Log::warning("Could not open the link " + url + ": " + error);
    return false;
  }
  return true;
}

// An empty handler puts SDL's back, so handler() is callable at all times.
void UrlOpener::setHandler(Handler h) { handler() = h ? std::move(h) : Handler(sdlOpen); }

}  // namespace lapline
