#include "app/view/mobile/main/mobile_back_key.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>

namespace tavrio {

namespace {

// The page's own 返回: the visible one nearest the top, as a person finds it.
QAbstractButton *backButtonOf(QWidget *page)
{
    QAbstractButton *found = nullptr;
    int top = 0;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const QString name = button->accessibleName().isEmpty() ? button->toolTip() : button->accessibleName();
        if (name != MobileTopBar::kBack)
            continue;
        const int y = button->mapTo(page, QPoint()).y();
        if (!found || y < top) {
            found = button;
            top = y;
        }
    }
    return found;
}

} // namespace

void MobileBackKey::install(QWidget *pageView)
{
    if (!pageView || pageView->findChild<MobileBackKey *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new MobileBackKey(pageView);
}

MobileBackKey::MobileBackKey(QWidget *pageView) : QObject(pageView), _pageView(pageView)
{
    pageView->installEventFilter(this);
    // The system's back goes where Escape goes, from every window of the app.
    qApp->installEventFilter(this);
}

bool MobileBackKey::leavePage(QWidget *page)
{
    if (page) {
        if (QAbstractButton *back = backButtonOf(page)) {
            back->click();
            return true;
        }
    }
    auto &history = GlobalRouteHistoryService::instance();
    if (!history.canBack())
        return false;
    history.goBack(page);
    return true;
}

bool MobileBackKey::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Back && watched->isWidgetType()) {
        QKeyEvent escape(type, Qt::Key_Escape, key->modifiers(), QString(), key->isAutoRepeat());
        QApplication::sendEvent(watched, &escape);
        return true;
    }
    // Come up from the page untaken: nothing on it wanted Escape.
    if (watched != _pageView || type != QEvent::KeyPress || key->key() != Qt::Key_Escape || key->isAutoRepeat())
        return false;
    auto *view = qobject_cast<QStackedWidget *>(_pageView);
    return leavePage(view ? view->currentWidget() : nullptr);
}

} // namespace tavrio
