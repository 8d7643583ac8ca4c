#include "app/view/desktop/import_export/import_title_actions.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QPointer>

namespace tavrio {

std::vector<QWidget *> importTitleActions(QWidget *page)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *search = new DesktopIconButton(QStringLiteral("search"), 18, tokens.titlebarIconButtonStyle(),
                                         QStringLiteral("全局搜索"));
    QObject::connect(search, &QAbstractButton::clicked, page, [page] { NavigationHelper::navigateToSearch(page); });
    auto *settings = new DesktopIconButton(QStringLiteral("settings"), 18, tokens.titlebarIconButtonStyle(),
                                           QStringLiteral("设置"));
    QObject::connect(settings, &QAbstractButton::clicked, page, [page] { NavigationHelper::navigateToSettings(page); });
    return {search, ZoltAppBar::spacer(8), settings};
}

} // namespace tavrio
