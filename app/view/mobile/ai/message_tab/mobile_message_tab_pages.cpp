#include "app/view/mobile/ai/message_tab/mobile_message_tab_pages.h"

#include "app/view/mobile/ai/message_tab/mobile_ai_message_page.h"
#include "app/view/mobile/main/mobile_tabs.h"

namespace tavrio {

void registerMobileMessageTabPages()
{
    // The main screen keeps the tab's controller, and with it the sessions, for its own life.
    MobileTabs::installDefault(
        MobileTabs::message, {[]() -> ui_kit::MvcController * { return new MobileAiMessageController; },
                              [](ui_kit::MvcController *controller) -> QWidget * {
                                  return new MobileAiMessagePage(static_cast<MobileAiMessageController *>(controller));
                              }});
}

} // namespace tavrio
