#include "ui_kit/utils/link_opener.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace ui_kit {

bool LinkOpener::opensDirectly(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

bool LinkOpener::open(const QString &link, QWidget *parent) const
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (!opensDirectly(url)) {
        const bool ok = confirm ? confirm(url)
                                : QMessageBox::question(parent, QStringLiteral("打开链接"),
                                                        QStringLiteral("此链接不是网页或邮件地址，确定要打开吗？\n%1")
                                                            .arg(url.toDisplayString())) == QMessageBox::Yes;
        if (!ok)
            return false;
    }
    if (launch)
        launch(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

} // namespace ui_kit
