/*
 * Ties the page name "MobileAiChatPage" to a builder that reads employeeId and sessionId from the
 * route's inputs and hands a new controller to a new page.
 */
#include "app/view/mobile/ai/chat/mobile_ai_chat_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

namespace tavrio {

void registerMobileAiChatPages()
{
    // Keyed by the session: every visit builds a fresh controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileAiChatPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // startSession keeps its default of true, so building the page
                                   // also starts the session.
                                   return new mobile::MobileAiChatPage(new mobile::ChatViewController(
                                       in.inputs.value(QStringLiteral("employeeId")).toString(),
                                       in.inputs.value(QStringLiteral("sessionId")).toString()));
                               });
}

} // namespace tavrio
