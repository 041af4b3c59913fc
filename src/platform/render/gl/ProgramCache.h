#pragma once
#include <string>

namespace lapline::gl {

// Linked GL programs kept on disk in the driver's own binary form, so that a later start links
// every program without compiling GLSL. On Mesa the first program compiled from source in a
// process makes the GLSL compiler build its library of built-in functions, about 7 MB that
// stay for the life of the process; a start that loads every program as a binary never pays it.
//
// One file a program, in a folder for the driver (a 64-bit sum of the GL's vendor, renderer and
// version), named after a sum of that and of the program's full vertex and fragment text: an
// edited shader or another driver simply misses, and the first file written for a new driver
// removes the folders of the others. A file the driver refuses (its own build changed) or that
// fails our check sum is removed and the program built from source again, which writes a new
// file.
//
// Process-wide and used on the thread that owns the GL context. Off until given a folder.
class ProgramCache {
 public:
  // The folder for the files, made when the first one is written; "" turns the cache off.
  static void setFolder(const std::string& folder);
  static const std::string& folder();

  // A program linked from the file for this text, or 0 when there is none or it was refused.
  // Needs a current GL context.
  static unsigned load(const std::string& vertexText, const std::string& fragmentText);
  // Whether the cache holds a file for this text (not whether the driver will take it).
  static bool has(const std::string& vertexText, const std::string& fragmentText);
  // Whether programs about to be linked should ask the GL to keep their binary retrievable.
  static bool storing();
  // Writes the binary of `program`, linked from this text. A folder that cannot be written is
  // reported once and the cache stops writing until it is given a folder again.
  static void store(unsigned program, const std::string& vertexText, const std::string& fragmentText);

  // What the cache did since the folder was last set: programs loaded from files, files
  // written, and files refused (damaged, or no longer the driver's).
  struct Counts {
    int loaded = 0;
    int stored = 0;
    int refused = 0;
  };
  static Counts counts();

  // The file that holds (or would hold) the program of this text on the current GL.
  static std::string fileFor(const std::string& vertexText, const std::string& fragmentText);
};

}  // namespace lapline::gl
