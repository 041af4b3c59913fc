/*
 * Invokes OpenTab by name with a web link and a file link, and reads the log to see that the first
 * is passed on and the second refused.
 */
#include "ads/OpenURL.h"

#include <gtest/gtest.h>

#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(OpenURLTest, OpensWebLinksOnlyThroughTheSafeOpener) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [{"name": "Rate", "components": [{"type": "OpenURL"}]}]})");
  Component& c = *s.find("/Rate")->getComponent<OpenURL>();
  TypeRegistry::invoke(c, "OpenTab", std::string("https://play.google.com/store/apps/details?id=com.lapline.racing"));
  // Headless, the opener logs the link in place of opening it, so this line is the evidence.
  EXPECT_TRUE(w.logged("Opening link (headless, not opened): https://play.google.com/store/apps/details?id=com.lapline.racing"));
  TypeRegistry::invoke(c, "OpenTab", std::string("file:///etc/passwd"));
  EXPECT_TRUE(w.loggedContaining("Refused to open the link file:///etc/passwd"));
}

}  // namespace
}  // namespace lapline
