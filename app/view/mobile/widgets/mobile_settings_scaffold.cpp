/*
 * Assembles a settings page once, in its constructor, by stacking the top bar, the body and the
 * bottom bar without gaps.
 */
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QVBoxLayout>

namespace tavrio {

MobileSettingsScaffold::MobileSettingsScaffold(Options options, QWidget *parent) : QWidget(parent)
{
    std::function<void()> back = options.onBack;
    // The history is asked only here, while the page is built. If it cannot go back, `back` stays
    // empty and the top bar makes no button.
    if (!back && GlobalRouteHistoryService::instance().canBack())
        back = [] { Routes::webRouter().pop(); };
    _bar = new MobileTopBar({options.title, options.subtitle, options.titlePixels, back, options.actions});
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    if (options.body)
        column->addWidget(options.body, 1);
    else
        column->addStretch(1);
    if (options.bottom)
        column->addWidget(options.bottom);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    setAccessibleName(options.title);
}

} // namespace tavrio
