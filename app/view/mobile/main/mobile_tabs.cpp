/*
 * Keeps a process-wide table from tab index to the pair of functions that make the tab's
 * controller and page. Lookups fall back to a placeholder pair.
 */
#include "app/view/mobile/main/mobile_tabs.h"

#include "app/view/mobile/main/mobile_tab_placeholder.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>

namespace tavrio {

namespace {
// The table is built on first use, so installing works however early it is called.
QHash<int, MobileTabs::Tab> &installed()
{
    static QHash<int, MobileTabs::Tab> tabs;
    return tabs;
}
} // namespace

void MobileTabs::install(int index, Tab tab)
{
    installed().insert(index, std::move(tab));
}

void MobileTabs::installDefault(int index, Tab tab)
{
    if (!installed().contains(index))
        installed().insert(index, std::move(tab));
}

MobileTabs::Tab MobileTabs::find(int index)
{
    if (const auto it = installed().constFind(index); it != installed().cend())
        return *it;
    // The index is captured by value, since the page function may run long after this call
    // returns.
    return Tab{[] { return new ui_kit::MvcController; },
               [index](ui_kit::MvcController *) -> QWidget * { return new MobileTabPlaceholder(index); }};
}

void MobileTabs::resetForTesting()
{
    installed().clear();
}

QString MobileTabs::label(int index)
{
    switch (index) {
    case note: return QStringLiteral("笔记");
    case doc: return QStringLiteral("文档");
    case message: return QStringLiteral("消息");
    // User and any unknown index share this label, so 7 reads like 3.
    default: return QStringLiteral("我的");
    }
}

} // namespace tavrio
