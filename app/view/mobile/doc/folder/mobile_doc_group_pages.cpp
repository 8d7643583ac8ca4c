/*
 * Adds one builder to the page registry that turns a route's docGroupId and docNodeId inputs into
 * a controller and the folder page that shows it.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_view.h"

namespace tavrio {

void registerMobileDocGroupPages()
{
    PageRegistry::registerPage(QStringLiteral("MobileDocGroupView"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   const QString group = inputs.inputs.value(QStringLiteral("docGroupId")).toString();
                                   const QString node = inputs.inputs.value(QStringLiteral("docNodeId")).toString();
                                   // A route without a node gives an empty string, which becomes
                                   // nullopt, so the controller is told of no node instead of a
                                   // node with an empty id.
                                   return new MobileDocGroupView(new MobileDocGroupController(
                                       group, node.isEmpty() ? std::nullopt : std::optional(node)));
                               });
}

} // namespace tavrio
