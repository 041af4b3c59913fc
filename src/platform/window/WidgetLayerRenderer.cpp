#include "platform/window/WidgetLayerRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileBytes.h"
#include "platform/ui/WidgetDrawList.h"
#include "platform/window/FontFileCheck.h"

namespace lapline {
namespace {

// The font's bytes once they are known to be safe to rasterise; else nothing, with one error
// naming the file and what is wrong.
std::string fontFile(const std::string& file) {
  std::string why;
  std::optional<std::string> bytes = FileBytes::read(file, FileBytes::kFontBytes, &why);
  if (bytes) why = FontFileCheck::problem(*bytes);
  if (why.empty()) return std::move(*bytes);
  static std::set<std::string> seen;
  if (seen.insert(file).second) Log::error("Widgets: cannot read the font " + file + " (" + why + "); using the built-in font");
  return {};
}

const ImWchar* textRanges() {
  static const ImWchar r[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2026, 0x2026, 0x2190, 0x2193, 0};
  return r;
}
const ImWchar* asciiRanges() {
  static const ImWchar r[] = {0x0020, 0x007E, 0x2026, 0x2026, 0};
  return r;
}
// The display size shows the countdown and big numbers only.
const ImWchar* displayRanges() {
  static const ImWchar r[] = {0x0020, 0x0021, 0x002B, 0x003A, 0x0047, 0x0047, 0x004F, 0x004F, 0};
  return r;
}

constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// Points the vertex attributes at vertex `first` of the bound array buffer. A draw list past
// 65,536 vertices goes on from a later first vertex (ImDrawCmd::VtxOffset) with 16-bit indices;
// pointing the attributes there does what a base-vertex draw would, which GL ES 3.0 lacks.
void pointAttributes(size_t first) {
  const size_t base = first * sizeof(ImDrawVert);
  const auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
}

// A fresh store for each draw list (the GL may still be reading the last one's), the size of the
// largest list so far.
void upload(GLenum target, size_t& capacity, const void* data, size_t bytes) {
  capacity = std::max(capacity, bytes);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

WidgetLayerRenderer::~WidgetLayerRenderer() { shutdown(); }

bool WidgetLayerRenderer::init() {
  if (context_) return program_ != 0;
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "lapline";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  const bool canDraw = makeGlObjects();
  if (previous) ImGui::SetCurrentContext(previous);
  return canDraw;
}

bool WidgetLayerRenderer::makeGlObjects() {
  std::string error = "there is no program named widgets";
  const gl::ShaderProgramSource* src = gl::findShaderProgram("widgets");
  program_ = src ? gl::buildProgram(*src, gl::contextDialect(), error) : 0;
  if (!program_) {
    Log::error("Widgets: the widgets' GL program did not build, so no widgets are drawn: " + error);
    return false;
  }
  // A linked program's uniforms start at zero: uTexture reads texture unit 0.
  projection_ = glGetUniformLocation(program_, "uProjection");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // kept by the vertex array
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  pointAttributes(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void WidgetLayerRenderer::releaseGlObjects() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  program_ = vao_ = vbo_ = ebo_ = fontTexture_ = 0;
  projection_ = -1;
  vboBytes_ = eboBytes_ = 0;
  cameraTextureDrawn_ = false;
}

void WidgetLayerRenderer::shutdown() {
  if (!context_) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* mine = context_;
  releaseGlObjects();
  ImGui::DestroyContext(mine);
  context_ = nullptr;
  fontScale_ = -1;
  fonts_ = WidgetFonts{};
  // Another context that was current comes back; ours, just destroyed, must not stay current.
  ImGui::SetCurrentContext(previous && previous != mine ? previous : nullptr);
}

// Rasterises both faces at the type scale for this screen; again only when the scale changes.
// Only the atlas texture stays: one byte of coverage a texel (read as white with that alpha),
// each font file read once and dropped with the atlas's own pixels once the texture is made.
void WidgetLayerRenderer::ensureFonts(float scale) {
  if (std::abs(scale - fontScale_) < 0.01f) return;
  fontScale_ = scale;
  const UiTheme& t = UiTheme::current();
  ImGuiIO& io = ImGui::GetIO();
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
  io.Fonts->Clear();
  fonts_ = WidgetFonts{};
  const float steps[WidgetFonts::kSteps] = {t.fontSmall, t.fontBody, t.fontLarge, t.fontTitle, t.fontDisplay};
  std::string regular = fontFile(t.fontRegular), bold = fontFile(t.fontBold);
  ImFont* builtIn = nullptr;
  for (int i = 0; i < WidgetFonts::kSteps; ++i) {
    float px = std::max(6.0f, std::round(steps[i] * scale));
    fonts_.pixelSize[i] = px;
    ImFontConfig cfg;
    cfg.OversampleH = px < 40 ? 2 : 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    cfg.FontDataOwnedByAtlas = false;  // our buffers, shared by every size
    const ImWchar* ranges = i <= 1 ? textRanges() : i == 4 ? displayRanges() : i == 3 ? asciiRanges() : textRanges();
    if (!bold.empty())
      fonts_.bold[i] = io.Fonts->AddFontFromMemoryTTF(bold.data(), static_cast<int>(bold.size()), px, &cfg, ranges);
    if (!regular.empty() && i <= 1)
      fonts_.regular[i] = io.Fonts->AddFontFromMemoryTTF(regular.data(), static_cast<int>(regular.size()), px, &cfg, ranges);
  }
  if (bold.empty() || regular.empty()) {
    // ImGui's own font, drawn scaled: readable, if not pretty.
    builtIn = io.Fonts->AddFontDefault();
    for (int i = 0; i < WidgetFonts::kSteps; ++i) {
      if (!fonts_.bold[i]) fonts_.bold[i] = builtIn;
      if (!fonts_.regular[i] && i <= 1) fonts_.regular[i] = builtIn;
    }
  }
  io.Fonts->TexDesiredWidth = 2048;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  if (!io.Fonts->Build()) {
    // Not expected of checked fonts; the widgets still need glyphs to draw with.
    Log::error("Widgets: the font atlas could not be built; using the built-in font");
    io.Fonts->Clear();
    ImFont* builtIn = io.Fonts->AddFontDefault();
    for (int i = 0; i < WidgetFonts::kSteps; ++i) {
      fonts_.bold[i] = builtIn;
      fonts_.regular[i] = i <= 1 ? builtIn : nullptr;
    }
    io.Fonts->Build();
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no texture swizzle: the atlas goes up as white with its alpha.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
#else
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
#endif
  if (program_ && pixels) {
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
#else
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  }
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
  io.Fonts->ClearTexData();
  io.Fonts->ClearInputData();  // the glyphs stay; the next scale builds from the files again
}

void WidgetLayerRenderer::render(Scene* scene, int w, int h, double seconds,
                                 const std::function<void(ImDrawList&, const WidgetFonts&)>& overlay) {
  if (!context_ || !program_ || w <= 0 || h <= 0) return;
  auto start = std::chrono::steady_clock::now();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ensureFonts(std::min(w / 1280.0f, h / 720.0f));
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  WidgetLayerPainter painter(UiTheme::current(), fonts_);
  if (scene) painter.paint(dl, WidgetDrawList::build(*scene, w, h), seconds);
  painter.paintGuiLabels(dl, Gui::lastFrame());
  if (overlay) overlay(dl, fonts_);
  ImGui::Render();
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Widgets are authored in sRGB and blended as such.
#ifdef __EMSCRIPTEN__
  // WebGL 2 never converts to sRGB on writing to the canvas.
  glViewport(0, 0, w, h);
  drawLists(*ImGui::GetDrawData());
#else
  GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  if (srgb) glDisable(GL_FRAMEBUFFER_SRGB);
  glViewport(0, 0, w, h);
  drawLists(*ImGui::GetDrawData());
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
#endif
  if (previous && previous != context_) ImGui::SetCurrentContext(previous);
}

// Straight-alpha colours over the picture, the scissor on for each command's clip rectangle.
void WidgetLayerRenderer::setDrawState(const ImDrawData& data, int fbW, int fbH) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, fbW, fbH);
  // Display pixels (y down) to clip space, column-major.
  const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
  const float projection[16] = {2 / (r - l),       0,                 0,  0,  //
                                0,                 2 / (t - b),       0,  0,  //
                                0,                 0,                 -1, 0,  //
                                (r + l) / (l - r), (t + b) / (b - t), 0,  1};
  glUseProgram(program_);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

// The widgets draw the font atlas and the cameras' textures (the minimap, made by the renderer
// as an RGBA8 target with linear filtering): a software GL compiles the program's machine code
// for each kind of texture at its first draw, which for the minimap's came in the first seconds
// of a race. One draw of a triangle with no area, over a texture of that kind, does it with the
// first frame's widgets. Needs the widgets' draw state set.
void WidgetLayerRenderer::drawOnceWithACameraTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint32_t pixel = 0;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const ImDrawVert none[3] = {};
  upload(GL_ARRAY_BUFFER, vboBytes_, none, sizeof none);
  pointAttributes(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

void WidgetLayerRenderer::drawLists(const ImDrawData& data) {
  const ImVec2 scale = data.FramebufferScale, origin = data.DisplayPos;
  const int fbW = static_cast<int>(data.DisplaySize.x * scale.x), fbH = static_cast<int>(data.DisplaySize.y * scale.y);
  if (fbW <= 0 || fbH <= 0) return;
  setDrawState(data, fbW, fbH);
  if (!cameraTextureDrawn_) {
    cameraTextureDrawn_ = true;
    drawOnceWithACameraTexture();
  }
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    if (list.VtxBuffer.Size == 0 || list.IdxBuffer.Size == 0) continue;
    upload(GL_ARRAY_BUFFER, vboBytes_, list.VtxBuffer.Data, static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    upload(GL_ELEMENT_ARRAY_BUFFER, eboBytes_, list.IdxBuffer.Data, static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    unsigned firstVertex = 0;
    pointAttributes(0);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          setDrawState(data, fbW, fbH);
        } else {
          cmd.UserCallback(&list, &cmd);
        }
        continue;
      }
      // The clip rectangle in framebuffer pixels, within the framebuffer, whole pixels that it
      // touches; GL's rows count from the bottom.
      const float x0 = std::max(std::floor((cmd.ClipRect.x - origin.x) * scale.x), 0.0f);
      const float y0 = std::max(std::floor((cmd.ClipRect.y - origin.y) * scale.y), 0.0f);
      const float x1 = std::min(std::ceil((cmd.ClipRect.z - origin.x) * scale.x), static_cast<float>(fbW));
      const float y1 = std::min(std::ceil((cmd.ClipRect.w - origin.y) * scale.y), static_cast<float>(fbH));
      if (cmd.ElemCount == 0 || !(x1 > x0 && y1 > y0)) continue;
      glScissor(static_cast<GLint>(x0), fbH - static_cast<GLint>(y1), static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      if (cmd.VtxOffset != firstVertex) {
        firstVertex = cmd.VtxOffset;
        pointAttributes(firstVertex);
      }
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                     reinterpret_cast<const void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace lapline
