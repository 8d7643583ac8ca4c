#include "app/view/mobile/main/mobile_main_pages.h"

#include "app/route/page_registry.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QPointer<MobileMainPage> &kept()
{
    static QPointer<MobileMainPage> page;
    return page;
}

// What the router shows and drops: the main screen inside it outlives it,
// so a return to the screen finds it as it was left.
class MobileMainRoute final : public QWidget
{
public:
    explicit MobileMainRoute(MobileMainPage *page)
    {
        setObjectName(QStringLiteral("mobileMainRoute"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setParent(this);
        layout->addWidget(page);
        page->show();
    }
    ~MobileMainRoute() override
    {
        if (MobileMainPage *page = kept(); page && page->parentWidget() == this) {
            page->hide();
            page->setParent(nullptr);
        }
    }
};

QWidget *buildMain(const RouteInputs &inputs)
{
    const bool openImport = inputs.inputs.value(QStringLiteral("openImport")).toBool();
    // The import page was opened by the visit being returned to; a return does not open it again.
    if (GlobalRouteHistoryService::instance().isRestoring() && kept())
        return new MobileMainRoute(kept());
    // A fresh visit: the screen kept from before is left behind.
    if (MobileMainPage *old = kept(); old && !old->parentWidget())
        delete old;
    kept() = new MobileMainPage(new MobileMainController(openImport));
    return new MobileMainRoute(kept());
}

} // namespace

void registerMobileMainPages()
{
    [[maybe_unused]] static const bool registered = base::registerViewReset(&resetMobileMainPagesForTesting);
    PageRegistry::registerPage(
        QStringLiteral("MobileMainPage"),
        [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) { return buildMain(inputs); },
        // A repeated visit keeps the screen on show; {"import": true} still opens the import page.
        [](QWidget *, const RouteState &, const RouteInputs &inputs, const RouteEntry &) {
        if (inputs.inputs.value(QStringLiteral("openImport")).toBool() && kept())
            kept()->controller()->requestImport();
        });
}

QWidget *keptMobileMainPage()
{
    return kept();
}

void resetMobileMainPagesForTesting()
{
    if (MobileMainPage *page = kept(); page && !page->parentWidget())
        delete page;
    kept() = nullptr;
}

} // namespace tavrio
