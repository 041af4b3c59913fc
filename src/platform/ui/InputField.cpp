/*
 * Edits one line of UTF-8 text at a caret kept as a byte offset. At most one field has focus, held
 * in a static handle that changes together with the input system's text-focus flag. Each edit
 * first repairs the caret, then changes the text by whole characters, then runs the onValueChanged
 * bindings; ending an edit runs onEndEdit or puts the old text back. The label and placeholder are
 * not touched by edits but catch up in the late frame.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/CallbackGuard.h"

LAPLINE_ENUM_NAMES(lapline::ContentType, {"Standard", lapline::ContentType::Standard}, {"Digits", lapline::ContentType::Digits},
                   {"IntegerNumber", lapline::ContentType::IntegerNumber},
                   {"DecimalNumber", lapline::ContentType::DecimalNumber},
                   {"Alphanumeric", lapline::ContentType::Alphanumeric});

namespace lapline {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Continuation bytes have the form 10xxxxxx; the cast keeps the test independent of whether char
// is signed.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: UTF-8 continuation bytes do not count.
size_t characters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

// Runs a copy of the list, so a handler may change the field's own bindings. The text is read
// afresh for each binding, so a later one sees what an earlier one wrote.
void runHandlers(InputField& f, const std::vector<Binding>& list, const char* what) {
  std::vector<Binding> handlers = list;
  for (const Binding& b : handlers)
    guardedCall(f, std::string(what) + " " + b.type + "." + b.op, [&] { b.invoke(OpArg(f.text)); });
}

}  // namespace

InputField* InputField::focused() { return focused_.get(); }

bool InputField::focus() {
  if (!interactable || !isActiveAndEnabled()) return false;
  if (isFocused()) return true;
  // The other field commits, and its handlers run, before this one takes the focus.
  if (InputField* other = focused()) other->endEdit(true);
  focused_.set(this);
  textAtFocus_ = text;
  caret_ = text.size();
  Input::setTextFocus(true);
  return true;
}

void InputField::endEdit(bool commit) {
  if (!isFocused()) return;
  // Focus is given up before the handlers run, so a handler that focuses a field is not undone
  // here.
  focused_.reset();
  Input::setTextFocus(false);
  if (commit) {
    runHandlers(*this, onEndEdit, "onEndEdit");
  } else if (text != textAtFocus_) {
    text = textAtFocus_;
    changed();
  }
}

// Drops focus without ending the edit: the text stays as typed and neither onEndEdit nor a restore
// runs.
void InputField::clearFocus() {
  focused_.reset();
  Input::setTextFocus(false);
}

bool InputField::accepts(const std::string& current, char c) const {
  return accepts(current.empty(), current.find('.') != std::string::npos, c);
}

bool InputField::accepts(bool atStart, bool hasPoint, char c) const {
  // Control characters, tab and newline among them, are refused for every content type. Without
  // the cast, bytes of 0x80 and up could be negative where char is signed and be refused too.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  switch (contentType) {
    case ContentType::Standard: return true;
    case ContentType::Digits: return isDigit(c);
    case ContentType::IntegerNumber: return isDigit(c) || (c == '-' && atStart);
    case ContentType::DecimalNumber: return isDigit(c) || (c == '-' && atStart) || (c == '.' && !hasPoint);
    case ContentType::Alphanumeric: return isDigit(c) || isLetter(c);
  }
  return false;
}

// The text is a public field and can be replaced while the caret stands, so the caret may lie past
// the end or inside a character; it is moved back to a boundary.
void InputField::clampCaret() {
  caret_ = std::min(caret_, text.size());
  while (caret_ > 0 && caret_ < text.size() && isContinuation(text[caret_])) --caret_;
}

void InputField::typeText(const std::string& utf8) {
  clampCaret();
  // What is taken is gathered first and inserted once, so a long paste costs its length, not
  // its length times the text's.
  // Characters are counted only when the limit may be near: never more of them than bytes.
  const bool nearLimit = characterLimit > 0 && text.size() + utf8.size() >= static_cast<size_t>(characterLimit);
  size_t count = nearLimit ? characters(text) : 0;
  const bool atStart = caret_ == 0;
  bool hasPoint = contentType == ContentType::DecimalNumber && text.find('.') < caret_;
  std::string taken;
  for (size_t i = 0; i < utf8.size();) {
    // One character: a lead byte and its continuation bytes, taken or refused together.
    size_t len = 1;
    while (i + len < utf8.size() && isContinuation(utf8[i + len])) ++len;
    bool fits = !nearLimit || count < static_cast<size_t>(characterLimit);
    // The lead byte decides for the whole character, and a refused one is skipped while the rest
    // goes on: "1a2" typed into an empty Digits field gives "12". Only the first character taken
    // can count as the start, so "-5-" in an empty IntegerNumber field gives "-5".
    if (fits && accepts(atStart && taken.empty(), hasPoint, utf8[i])) {
      taken.append(utf8, i, len);
      hasPoint = hasPoint || utf8[i] == '.';
      ++count;
    }
    i += len;
  }
  if (taken.empty()) return;
  text.insert(caret_, taken);
  caret_ += taken.size();
  changed();
}

// Steps back over continuation bytes to the lead byte: in "aé" (3 bytes) with the caret at 3, from
// goes 2, then 1, and two bytes are erased.
void InputField::backspace() {
  clampCaret();
  if (caret_ == 0) return;
  size_t from = caret_ - 1;
  while (from > 0 && isContinuation(text[from])) --from;
  text.erase(from, caret_ - from);
  caret_ = from;
  changed();
}

void InputField::deleteForward() {
  clampCaret();
  if (caret_ >= text.size()) return;
  size_t to = caret_ + 1;
  while (to < text.size() && isContinuation(text[to])) ++to;
  text.erase(caret_, to - caret_);
  changed();
}

// Each round moves one byte and then on past continuation bytes, so a count of 1 crosses one
// character whatever its length. The move stops at either end of the text.
void InputField::moveCaret(int characters) {
  clampCaret();
  for (; characters < 0 && caret_ > 0; ++characters)
    do --caret_;
    while (caret_ > 0 && isContinuation(text[caret_]));
  for (; characters > 0 && caret_ < text.size(); --characters)
    do ++caret_;
    while (caret_ < text.size() && isContinuation(text[caret_]));
}

// Handlers of onValueChanged can run twice, first with the emptied text and then with the typed
// one. If every character is refused, the field is left empty and still commits.
bool InputField::playerType(const std::string& utf8, bool needsActive) {
  bool focusable = needsActive || isActiveAndEnabled();
  if (focusable ? !focus() : !interactable || !enabled()) return false;
  if (!text.empty()) {
    text.clear();
    changed();
  }
  caret_ = 0;
  typeText(utf8);
  if (focusable) endEdit(true);
  else runHandlers(*this, onEndEdit, "onEndEdit");
  return true;
}

void InputField::changed() { runHandlers(*this, onValueChanged, "onValueChanged"); }

void InputField::onLateFrame() {
  if (Text* t = textComponent.tryGet()) t->text = text;
  // setActive is called only when the state must change, not every frame.
  if (SceneObject* p = placeholder.tryGet(); p && p->activeSelf() != text.empty()) p->setActive(text.empty());
}

void InputField::onDisable() {
  if (isFocused()) clearFocus();
}

LAPLINE_REGISTER_TYPE(InputField) {
  type.base<Widget>()
      .field("text", &InputField::text)
      .field("contentType", &InputField::contentType)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit)
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("submit", &InputField::submit);
}

}  // namespace lapline
