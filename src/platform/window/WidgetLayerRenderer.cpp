#include "platform/window/WidgetLayerRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Scene.h"
#include "platform/ui/WidgetDrawList.h"

namespace lapline {
namespace {

bool readable(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  unsigned char head[4] = {};
  size_t n = std::fread(head, 1, 4, f);
  std::fclose(f);
  // TrueType (00 01 00 00, "true") or OpenType ("OTTO").
  return n == 4 && ((head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0) || std::equal(head, head + 4, "true") ||
                    std::equal(head, head + 4, "OTTO"));
}

// The whole font file, or nothing when it cannot be read.
std::vector<unsigned char> fontFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return in ? std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}) : std::vector<unsigned char>{};
}

void reportFontOnce(const std::string& file) {
  static std::set<std::string> seen;
  if (seen.insert(file).second) Log::error("Widgets: cannot read the font " + file + "; using the built-in font");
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

}  // namespace

WidgetLayerRenderer::~WidgetLayerRenderer() { shutdown(); }

bool WidgetLayerRenderer::init() {
  if (context_) return backend_;
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  backend_ = ImGui_ImplOpenGL3_Init("#version 330");
  if (!backend_) Log::error("Widgets: the OpenGL 3 drawing backend did not start; widgets are not drawn");
  if (backend_) {
    // The backend's objects now, so that its first frame does not make its own copy of the
    // atlas as a second texture; the atlas texture is ours (see ensureFonts).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
  }
  if (previous) ImGui::SetCurrentContext(previous);
  return backend_;
}

void WidgetLayerRenderer::shutdown() {
  if (!context_) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* mine = context_;
  ImGui::SetCurrentContext(mine);
  if (backend_) ImGui_ImplOpenGL3_Shutdown();
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
  ImGui::DestroyContext(mine);
  context_ = nullptr;
  backend_ = false;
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
  std::vector<unsigned char> regular, bold;
  if (readable(t.fontRegular)) regular = fontFile(t.fontRegular);
  if (readable(t.fontBold)) bold = fontFile(t.fontBold);
  if (regular.empty()) reportFontOnce(t.fontRegular);
  if (bold.empty()) reportFontOnce(t.fontBold);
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
  if (!io.Fonts->Build()) Log::error("Widgets: the font atlas could not be built");
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  if (backend_ && pixels) {
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  }
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
  io.Fonts->ClearTexData();
  io.Fonts->ClearInputData();  // the glyphs stay; the next scale builds from the files again
}

void WidgetLayerRenderer::render(Scene* scene, int w, int h, double seconds,
                                 const std::function<void(ImDrawList&, const WidgetFonts&)>& overlay) {
  if (!context_ || !backend_ || w <= 0 || h <= 0) return;
  auto start = std::chrono::steady_clock::now();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ensureFonts(std::min(w / 1280.0f, h / 720.0f));
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  WidgetLayerPainter painter(UiTheme::current(), fonts_);
  if (scene) painter.paint(dl, WidgetDrawList::build(*scene, w, h), seconds);
  painter.paintGuiLabels(dl, Gui::lastFrame());
  if (overlay) overlay(dl, fonts_);
  ImGui::Render();
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Widgets are authored in sRGB and blended as such.
  GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
  if (srgb) glDisable(GL_FRAMEBUFFER_SRGB);
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
  if (previous && previous != context_) ImGui::SetCurrentContext(previous);
}

}  // namespace lapline
