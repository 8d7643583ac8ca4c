#include "app/view/mobile/main/mobile_tab_placeholder.h"

#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/placeholder_page.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QVBoxLayout>

namespace tavrio {

MobileTabPlaceholder::MobileTabPlaceholder(int index, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileTabPlaceholder"));
    // The me tab has no menu button; the others open the main screen's drawer.
    auto *menu = index == MobileTabs::user ? nullptr : new MobileIconButton(QStringLiteral("menu"), kMenu);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new MobileTopBar({MobileTabs::label(index), {}, 18, {}, {}, menu});
    if (menu) {
        // The main controller is looked up at click time, because this widget has no place in the
        // main screen's tree while it is being built. If none is found, the click does nothing.
        connect(menu, &QAbstractButton::clicked, this, [this] {
            if (auto *main = ui_kit::findController<MobileMainController>(this))
                main->openDrawer();
        });
    }
    column->addWidget(bar);
    column->addWidget(
        new MobileEmptyState(QStringLiteral("construction"), PlaceholderPage::kNotReady, MobileTabs::label(index)), 1);
}

} // namespace tavrio
