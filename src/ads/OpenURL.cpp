/*
 * Hands the control's text unchanged to UrlOpener, so which links open is decided there.
 */
#include "ads/OpenURL.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/system/UrlOpener.h"

namespace lapline {

void OpenURL::OpenTab(const std::string& URL) { UrlOpener::open(URL); }

LAPLINE_REGISTER_TYPE(OpenURL) { type.op("OpenTab", &OpenURL::OpenTab); }

}  // namespace lapline
