#pragma once
#include <epoxy/gl.h>

#include <utility>

namespace lapline::gl {

// One GL object and the call that deletes it. Move-only: the object has exactly one owner,
// which deletes it when it goes or is given another, so a new object cannot leak and a copy
// cannot delete it twice. Made and dropped on the thread of the GL context that made it, while
// that context is current.
template <void (*Delete)(GLuint)>
class GlObject {
 public:
  GlObject() = default;
  explicit GlObject(GLuint id) : id_(id) {}
  ~GlObject() { reset(); }
  GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  GlObject& operator=(GlObject&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace detail {
inline void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
inline void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
inline void deleteProgram(GLuint id) { glDeleteProgram(id); }
}  // namespace detail

using GlBuffer = GlObject<detail::deleteBuffer>;
using GlVertexArray = GlObject<detail::deleteVertexArray>;
using GlTexture = GlObject<detail::deleteTexture>;
using GlFramebuffer = GlObject<detail::deleteFramebuffer>;
using GlRenderbuffer = GlObject<detail::deleteRenderbuffer>;
using GlProgram = GlObject<detail::deleteProgram>;

// A new object of the handle's kind from its glGen… call.
template <class Handle, class Gen>
Handle generate(Gen gen) {
  GLuint id = 0;
  gen(1, &id);
  return Handle(id);
}
inline GlBuffer newBuffer() { return generate<GlBuffer>(glGenBuffers); }
inline GlVertexArray newVertexArray() { return generate<GlVertexArray>(glGenVertexArrays); }
inline GlTexture newTexture() { return generate<GlTexture>(glGenTextures); }
inline GlFramebuffer newFramebuffer() { return generate<GlFramebuffer>(glGenFramebuffers); }
inline GlRenderbuffer newRenderbuffer() { return generate<GlRenderbuffer>(glGenRenderbuffers); }

}  // namespace lapline::gl
