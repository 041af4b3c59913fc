#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace lapline {

// The one exception path through the game: thrown at the point of use when a scene reference
// is missing or text read as a number is bad; the engine catches it at the callback or handler
// boundary, logs it with the behaviour, object and operation, and goes on.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MissingReference : public GameError {
 public:
  using GameError::GameError;
};

class BadNumber : public GameError {
 public:
  using GameError::GameError;
};

// Whole-text integer parse: leading and trailing blanks allowed, nothing else. Throws BadNumber
// for empty text, other characters or a value outside int.
int parseInt(std::string_view text);
float parseFloat(std::string_view text);

}  // namespace lapline
