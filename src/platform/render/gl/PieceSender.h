#pragma once
#include <epoxy/gl.h>

namespace lapline::gl {

// A software GL (llvmpipe) bins each triangle into the screen tiles it covers, in system
// memory, about 300 bytes a triangle, and holds all of it until the frame is drawn: a frame
// of 48k triangles held 14 MB more at its peak than the same frame sent in pieces. So there
// the frame goes in pieces of kPieceTriangles: each piece is flushed to the rasteriser
// threads, and before the next is flushed the one before it must be done, so at most two
// pieces' triangles are held at once, and the rasteriser starts while the rest is still
// being binned. Pieces of 4,000 cost no frame time; pieces of 2,000 hold 2-4 MB less over a
// lap for about 0.3 ms a frame (a lap's median 10.0 -> 10.2 ms). A GPU keeps its own queue
// and gains nothing from a wait, so only a software GL is sent in pieces.
class PieceSender {
 public:
  static constexpr int kPieceTriangles = 2000;
  PieceSender() = default;
  ~PieceSender() { drop(); }
  PieceSender(const PieceSender&) = delete;
  PieceSender& operator=(const PieceSender&) = delete;

  // Whether this GL (by its GL_RENDERER string) is sent in pieces.
  void init(const char* glRenderer);
  // After each draw: `triangles` more went to the GL.
  void sent(int triangles);
  // Forgets the piece in flight (its fence); needs the GL context current.
  void drop();

 private:
  bool inPieces_ = false;
  int triangles_ = 0;         // sent since the last piece was flushed
  GLsync before_ = nullptr;   // the fence after the piece flushed last
};

}  // namespace lapline::gl
