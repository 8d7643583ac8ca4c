#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace tavrio::test {

template <typename T>
std::optional<T> stored(const QString &key)
{
    return ConfigServiceImpl::instance().readConfig<T>(key);
}

// The open modal host whose panel is a T, or none.
template <typename T>
DesktopDialogHost *openHost()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && qobject_cast<T *>(host->dialog()))
            return host;
    }
    return nullptr;
}

template <typename T>
T *openPanel()
{
    DesktopDialogHost *host = openHost<T>();
    return host ? qobject_cast<T *>(host->dialog()) : nullptr;
}

// The window with every open modal host drawn over it, as the user sees it.
inline QPixmap composed(QWidget *window)
{
    QPixmap picture = window->grab();
    QPainter p(&picture);
    // A host opened over another is its child: parents first.
    QList<DesktopDialogHost *> hosts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible())
            hosts << host;
    }
    const auto depth = [](QWidget *w) {
        int d = 0;
        for (; w; w = w->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(hosts.begin(), hosts.end(), [&](QWidget *a, QWidget *b) { return depth(a) < depth(b); });
    for (DesktopDialogHost *host : hosts)
        p.drawPixmap(host->geometry().topLeft() - window->geometry().topLeft(), host->grab());
    return picture;
}

inline ThemeServiceImpl &theme()
{
    return ThemeServiceImpl::instance();
}

// Writes the composed window as <name>_light or <name>_dark into the gallery.
inline void savePicture(QWidget *window, const QString &name, bool dark)
{
    MobileShellFixture::settle();
    const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
    EXPECT_TRUE(composed(window).save(ui_kit::test::galleryPath(full))) << full.toStdString();
}

} // namespace tavrio::test
