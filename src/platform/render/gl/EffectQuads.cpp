/*
 * Streams effect quads to the GL and draws them in one indexed call. init() comes first, with the
 * GL context current: it sizes both buffers and records the attribute layout in the vertex array.
 * After that a caller fills corners() and calls draw(), which uploads them, draws and leaves the
 * vector empty for the next round.
 */
#include "platform/render/gl/EffectQuads.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/gl/GlState.h"
#include "platform/render/gl/Programs.h"

namespace lapline::gl {

void EffectQuads::init(int maxQuads) {
  maxQuads_ = maxQuads;
  corners_.reserve(static_cast<size_t>(maxQuads) * 4);
  vao_ = newVertexArray();
  vbo_ = newBuffer();
  ibo_ = newBuffer();
  std::vector<uint16_t> idx;
  idx.reserve(static_cast<size_t>(maxQuads) * 6);
  // Quad q owns vertices 4q to 4q + 3, as two triangles sharing a diagonal: q = 1 gives 4, 5, 6
  // and 4, 6, 7. The indices are 16-bit, so maxQuads must not exceed 16384.
  for (int q = 0; q < maxQuads; ++q) {
    const auto b = static_cast<uint16_t>(q * 4);
    idx.insert(idx.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b, static_cast<uint16_t>(b + 2),
                           static_cast<uint16_t>(b + 3)});
  }
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxQuads) * 4 * sizeof(EffectVertex), nullptr, GL_STREAM_DRAW);
  // The vertex array keeps this index buffer binding, so draw() gets it back by binding the vertex
  // array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, r)));
  glBindVertexArray(0);
}

namespace {
// Blended over the scene, depth tested, not written: a soft thing in the air or on the road.
constexpr PassState kEffectsState{.depthTest = true, .depthWrite = false, .depthFunc = GL_LEQUAL, .blend = true};
}  // namespace

int EffectQuads::draw(const LinkedProgram<FlatUniforms>& program, const Mat4& viewProj, GlStateCache& state) {
  // Leftover corners short of four and quads past the buffer's size are not drawn: 10 corners make
  // 2 quads.
  const int quads = std::min(static_cast<int>(corners_.size() / 4), maxQuads_);
  if (quads <= 0 || !vao_) {
    corners_.clear();
    return 0;
  }
  state.apply(kEffectsState);
  glUseProgram(program.id.get());
  glUniformMatrix4fv(program.u.viewProj, 1, GL_FALSE, viewProj.m);
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads) * 4 * sizeof(EffectVertex), corners_.data());
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  corners_.clear();
  return 1;
}

}  // namespace lapline::gl
