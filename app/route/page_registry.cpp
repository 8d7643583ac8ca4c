#include "app/route/page_registry.h"

#include <QHash>

namespace tavrio {

namespace {
QHash<QString, PageRegistry::Builder> &builders()
{
    static QHash<QString, PageRegistry::Builder> map;
    return map;
}
} // namespace

void PageRegistry::registerPage(const QString &pageName, Builder builder)
{
    builders().insert(pageName, std::move(builder));
}

PageRegistry::Builder PageRegistry::find(const QString &pageName)
{
    return builders().value(pageName);
}

void PageRegistry::resetForTesting()
{
    builders().clear();
}

} // namespace tavrio
