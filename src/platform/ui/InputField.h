#pragma once
#include <string>
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"

namespace lapline {

// What an input field accepts as it is typed.
enum class ContentType {
  Standard,       // any printable character
  Digits,         // 0-9 only
  IntegerNumber,  // 0-9, and '-' as the first character
  DecimalNumber,  // as IntegerNumber, plus one '.'
  Alphanumeric,   // letters and digits
};

// A one-line text field. A press focuses it with the caret at the end; while focused it takes
// the printable keys, Backspace and Delete (which remove the character before / after the
// caret), and these then do not reach the game's key checks; Left and Right move the caret. Return ends the edit and runs `onEndEdit` with the text;
// Escape ends it and restores the text it had when focused. With `submit` set, Return then
// presses that button, as the form's OK. `textComponent`, when set, shows
// the text; `placeholder` shows while the text is empty.
class InputField : public Widget {
 public:
  std::string text;
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // characters; 0 means no limit
  bool interactable = true;
  std::vector<Binding> onValueChanged;  // useValue: the text
  std::vector<Binding> onEndEdit;       // useValue: the text
  Ref<Text> textComponent;
  Ref<SceneObject> placeholder;
  Ref<SceneObject> submit;  // a button that Return presses after ending the edit

  // The field that has focus now, or null.
  static InputField* focused();
  bool isFocused() const { return focused() == this; }
  // Focus this field (while interactable and active); any other field loses focus first.
  bool focus();
  // Leave focus: commit runs onEndEdit, else the text goes back to what it was at focus.
  void endEdit(bool commit);
  static void clearFocus();

  // Typing while focused: each character is checked against the content type and the limit.
  void typeText(const std::string& utf8);
  void backspace();
  void deleteForward();
  void moveCaret(int characters);
  size_t caret() const { return caret_; }  // a byte offset into text, on a character boundary
  // As the scenario's `type`: focus, replace the text as typed, leave focus (committing). A
  // field of a panel that is not showing (`needsActive` false) cannot take focus; it takes
  // the text as typed and commits all the same.
  bool playerType(const std::string& utf8, bool needsActive = true);

  // Whether `c` may be appended to `current` under this field's content type.
  bool accepts(const std::string& current, char c) const;
  // The same, knowing only whether `current` is empty and whether it holds a '.'.
  bool accepts(bool atStart, bool hasPoint, char c) const;
  void onLateFrame() override;  // mirrors the text into textComponent and placeholder
  void onDisable() override;    // a hidden field loses focus

 private:
  void changed();
  void clampCaret();
  std::string textAtFocus_;
  size_t caret_ = 0;
  static inline Handle<InputField> focused_;
};

}  // namespace lapline
