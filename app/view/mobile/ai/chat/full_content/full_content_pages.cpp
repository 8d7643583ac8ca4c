/*
 * Registers a factory under the name "FullContentPage" that turns a route's inputs into a
 * controller and the page showing it.
 */
#include "app/view/mobile/ai/chat/full_content/full_content_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/chat/full_content/full_content_page.h"

namespace tavrio::mobile {

void registerFullContentPages()
{
    // No updater: every visit builds a new controller from the route's message.
    PageRegistry::registerPage(QStringLiteral("FullContentPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // A missing input becomes its type's default: empty text,
                                   // false, or an invalid time, which the controller replaces with
                                   // the current one. A route without "isUser" is therefore shown
                                   // as a reply.
                                   auto *controller = new FullContentController(
                                       in.inputs.value(QStringLiteral("content")).toString(),
                                       in.inputs.value(QStringLiteral("isUser")).toBool(),
                                       in.inputs.value(QStringLiteral("createdAt")).toDateTime());
                                   return new FullContentPage(controller);
                               });
}

} // namespace tavrio::mobile
