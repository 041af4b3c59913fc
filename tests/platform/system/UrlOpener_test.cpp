/*
 * Pins down which links UrlOpener accepts and what becomes of them. refusal() gives an empty
 * string for a good link and a reason for a bad one; open() logs that reason as a warning, only
 * logs a good link when headless, and otherwise gives it to the installed handler. The handler is
 * static state shared by the tests, so each test that sets one clears it again.
 */
#include "platform/system/UrlOpener.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(UrlOpener, RefusesAnythingButHttpAndHttpsLinksWithAHost) {
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://play.example.com/store/apps/details?id=com.lapline", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/x", true},
      {"https://user@example.com:8080/p#frag", true},
      {"market://details?id=com.lapline", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"example.com", false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80/", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--rm", false},
      {"https://example.com/;$(reboot)", true},  // harmless: never reaches a shell
      {"https://example.com/" + std::string(UrlOpener::kMaxLength, 'a'), false},
  };
  // The last case pads its path with kMaxLength letters, so the 20 characters before them put it
  // over the limit.
  for (auto& c : cases) EXPECT_EQ(UrlOpener::refusal(c.url).empty(), c.ok) << c.url << ": " << UrlOpener::refusal(c.url);
}

TEST(UrlOpener, HeadlessOnlyLogsAndARefusedLinkIsAWarning) {
  test::TestWorld world;
  bool handed = false;
  // The flag is set by the call itself, so any use of the handler while headless would show.
  UrlOpener::setHandler([&](const std::string&, std::string&) { return handed = true; });
  EXPECT_TRUE(UrlOpener::open("https://example.com/rate"));
  EXPECT_TRUE(world.logged("Opening link (headless, not opened): https://example.com/rate"));
  EXPECT_FALSE(handed);

  EXPECT_FALSE(UrlOpener::open("market://details?id=x"));
  EXPECT_TRUE(world.logged("Refused to open the link market://details?id=x: only http and https links are opened"));
  EXPECT_EQ(world.errorCount(), 0);
  UrlOpener::setHandler({});
}

TEST(UrlOpener, InAWindowTheHandlerGetsTheLinkAndItsFailureIsLogged) {
  EngineConfig cfg;
  // The engine is built by hand because headless has to be off for open() to reach the handler.
  cfg.headless = false;
  Engine engine(cfg);
  std::vector<std::string> opened;
  bool fail = false;
  UrlOpener::setHandler([&](const std::string& u, std::string& err) {
    opened.push_back(u);
    if (fail) err = "no browser";
    return !fail;
  });
  // Taken before the first link, so the search below skips whatever earlier tests logged.
  uint64_t from = Log::capture().nextSeq();
  EXPECT_TRUE(UrlOpener::open("https://example.com/a"));
  EXPECT_FALSE(UrlOpener::open("file:///etc/passwd"));
  fail = true;
  EXPECT_FALSE(UrlOpener::open("https://example.com/b"));
  UrlOpener::setHandler({});
  // The file link is missing because it is refused before the handler; b is present because the
  // handler records a link before it fails.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
  bool loggedFailure = false;
  for (auto* l : Log::capture().since(from))
    if (l->level == LogLevel::Warning && l->text == "Could not open the link https://example.com/b: no browser") loggedFailure = true;
  EXPECT_TRUE(loggedFailure);
}

}  // namespace
}  // namespace lapline
