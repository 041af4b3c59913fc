#include "platform/render/gl/PieceSender.h"

#include <string>

namespace lapline::gl {

void PieceSender::init(const char* glRenderer) {
  const std::string name = glRenderer ? glRenderer : "";
  inPieces_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

void PieceSender::sent(int triangles) {
  if (!inPieces_) return;
  triangles_ += triangles;
  if (triangles_ < kPieceTriangles) return;
  triangles_ = 0;
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (before_) {
    // A second at most: a piece that takes longer is a driver fault, and the frame goes on.
    glClientWaitSync(before_, 0, 1'000'000'000ull);
    glDeleteSync(before_);
  }
  before_ = fence;
}

void PieceSender::drop() {
  if (before_) glDeleteSync(before_);
  before_ = nullptr;
  triangles_ = 0;
}

}  // namespace lapline::gl
