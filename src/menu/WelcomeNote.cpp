/*
 * Fills one first-run note when its object is enabled: the first wired label decides which text is
 * used, and the first two texts splice in the stored "Name". SecondMessage is also registered as
 * an op, so it can be called by name to write the second label directly.
 */
#include "menu/WelcomeNote.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"

namespace lapline {

// The literals carry their own blanks and commas: an empty name leaves them as they are.
void WelcomeNote::onEnable() {
  // Read on each enable, so a name stored since the last showing appears the next time.
  std::string name = Store::getString("Name");
  if (firstMessage.isSet()) {
    firstMessage->text = "Hey " + name + " Welcome to the game";
    initialsPanel->setActive(false);
  } else if (secondMessage.isSet()) {
    secondMessage->text = name +
                          " , I was told you'll come. You probably don't have a Vehicle right now. Here take my car, "
                          "there is a qualifying race on the beginner's race track. Go & Win it to prove your driving skills.";
  } else if (thirdMessage.isSet()) {
    thirdMessage->text =
        "Here, take these keys and prove yourself. You can adjust steering settings in the Pause Menu. Good Luck!";
  }
}

// Replaces what onEnable put there with its own wording; the label must be wired.
void WelcomeNote::SecondMessage() {
  secondMessage->text = Store::getString("Name") +
                        " ,You probably don't have a car right now. Here take my car keys, there is a qualifying racing "
                        "track on the beginner's race track. Go & Win it to prove your driving skills.";
}

LAPLINE_REGISTER_TYPE(WelcomeNote) {
  type.field("initialsPanel", &WelcomeNote::initialsPanel)
      .field("firstMessage", &WelcomeNote::firstMessage)
      .field("secondMessage", &WelcomeNote::secondMessage)
      .field("thirdMessage", &WelcomeNote::thirdMessage)
      .op("SecondMessage", &WelcomeNote::SecondMessage);
}

}  // namespace lapline
