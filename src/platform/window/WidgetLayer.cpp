/*
 * Draws the widgets over the active scene and, when the console is open, has it painted in the
 * same render call. At program start the code at the end registers a hook that adds the input,
 * widget and console layers to the window.
 */
#include "platform/window/WidgetLayer.h"

#include <SDL2/SDL.h>

#include "platform/render/RenderTargets.h"
#include "platform/scene/AppHooks.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiTheme.h"
#include "platform/window/ConsoleLayer.h"
#include "platform/window/SdlInputLayer.h"

namespace lapline {

void WidgetLayer::attach(SDL_Window*, void*) {
  if (Engine* e = Engine::instance()) UiTheme::load(e->config().assetsDir + "/config/theme.json");
  // If the renderer does not start, draw() does nothing and the game runs on without widgets.
  ready_ = renderer_.init();
  WidgetLayerPainter::renderTexture = [](const std::string& name) { return renderTextureGlId(name); };
}

void WidgetLayer::detach() {
  renderer_.shutdown();
  ready_ = false;
}

void WidgetLayer::draw(int w, int h) {
  if (!ready_) return;
  ConsoleLayer* console = ConsoleLayer::instance();
  // An empty function stands for a closed or absent console.
  renderer_.render(Engine::activeSceneOrNull(), w, h, SDL_GetTicks() / 1000.0,
                   console && console->open() ? [console](ImDrawList& dl, const WidgetFonts& f) { console->paint(dl, f); }
                                              : std::function<void(ImDrawList&, const WidgetFonts&)>());
}

namespace {
// The window's layers, in the order they hear events and draw: input, widgets, console.
[[maybe_unused]] const bool installed = [] {
  AppHooks::onStart("window-layers", [](Engine&, const StartOptions& o) {
    // The hook may run for more than one engine start, but the layers must be added only once; the
    // console option is looked at on each start.
    static bool added = false;
    if (!added) {
      added = true;
      addWindowLayer(std::make_unique<SdlInputLayer>());
      addWindowLayer(std::make_unique<WidgetLayer>());
      addWindowLayer(std::make_unique<ConsoleLayer>());
    }
    if (o.console) ConsoleLayer::openAtStart = true;
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline
