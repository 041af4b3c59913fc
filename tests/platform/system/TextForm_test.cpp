/*
 * Checks the text TextForm::of gives: a component reads as its object's name with the type in
 * brackets, a scene object as its bare name, and a null component as nothing.
 */
#include "platform/system/TextForm.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(TextForm, ComponentsReadAsObjectAndTypeAndNoneAsNothing) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [{"name": "Main Camera", "components": [{"type": "AudioListener"}]}]})");
  auto* listener = s.findFirst<AudioListener>();
  EXPECT_EQ("Audio Listener : " + TextForm::of(listener), "Audio Listener : Main Camera (AudioListener)");
  EXPECT_EQ(TextForm::of(s.find("/Main Camera")), "Main Camera");
  // The cast gives the null a pointer type, so the component form is asked for.
  EXPECT_EQ(TextForm::of(static_cast<const Component*>(nullptr)), "");
}

}  // namespace
}  // namespace lapline
