#pragma once

namespace ui_kit {

// True on Android/iOS, or on a desktop run with TAVRIO_PLATFORM=mobile.
bool platformIsMobile();

} // namespace ui_kit
