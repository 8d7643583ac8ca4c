#include "app/view/mobile/ai/todo_detail/mobile_work_pages.h"

#include "app/route/page_registry.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/view/mobile/ai/spec_detail/spec_detail_page.h"
#include "app/view/mobile/ai/spec_edit/spec_edit_page.h"
#include "app/view/mobile/ai/spec_read/spec_read_page.h"
#include "app/view/mobile/ai/todo_detail/todo_detail_page.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/variant_json.h"

namespace tavrio {

namespace {

// An absent key gives an invalid QVariant, which reads as an empty string, so the controllers
// cannot tell a missing id from an empty one.
QString text(const RouteInputs &in, const char *key)
{
    return in.inputs.value(QString::fromLatin1(key)).toString();
}

agent::CachedAgentProxy *proxyOf(const RouteInputs &in)
{
    return agentProxyFromRoute(in.inputs.value(QStringLiteral("agentProxy")));
}

// The route's spec lists hold spec maps, as the agent sends them.
QList<SpecItemData> specsOf(const RouteInputs &in, const char *key)
{
    QList<base::Json> maps;
    for (const QVariant &entry : in.inputs.value(QString::fromLatin1(key)).toList())
        maps << base::variantToJson(entry);
    return recordsFromMaps<SpecItemData>(maps, QStringLiteral("Spec"));
}

} // namespace

agent::CachedAgentProxy *agentProxyFromRoute(const QVariant &value)
{
    // An absent or non-object value stops here with null. The cast below then turns an object of
    // another class into null as well.
    if (!value.canConvert<QObject *>())
        return nullptr;
    return qobject_cast<agent::CachedAgentProxy *>(value.value<QObject *>());
}

void registerMobileWorkPages()
{
    // No updaters: every visit builds a new controller, which loads afresh.
    PageRegistry::registerPage(QStringLiteral("TodoDetailPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new TodoDetailPage(new TodoDetailPageController(
                                       proxyOf(in), text(in, "employeeId"), text(in, "topicId")));
                               });
    PageRegistry::registerPage(QStringLiteral("SpecDetailPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // The two spec lists have the same type and stand on either
                                   // side of the proxy: active first, completed after it.
                                   return new SpecDetailPage(new mobile::SpecDetailController(
                                       specsOf(in, "activeSpecs"), proxyOf(in), specsOf(in, "completedSpecs"),
                                       text(in, "employeeId"), text(in, "title")));
                               });
    PageRegistry::registerPage(
        QStringLiteral("SpecReadPage"), [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
            return new SpecReadPage(new SpecReadController(proxyOf(in), text(in, "employeeId"), text(in, "specId")));
        });
    PageRegistry::registerPage(
        QStringLiteral("SpecEditPage"), [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
            return new SpecEditPage(new SpecEditController(proxyOf(in), text(in, "employeeId"), text(in, "specId")));
        });
}

} // namespace tavrio
