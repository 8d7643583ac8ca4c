#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"

#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The page's own 返回, the visible one nearest the top.
QAbstractButton *backButtonOf(QWidget *page)
{
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled() || button->accessibleName() != MobileTopBar::kBack)
            continue;
        if (!found || button->mapTo(page, QPoint()).y() < found->mapTo(page, QPoint()).y())
            found = button;
    }
    return found;
}

} // namespace

MobileFullScreenHost *MobileFullScreenHost::push(QWidget *context, QWidget *page)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window) {
        delete page;
        return nullptr;
    }
    return new MobileFullScreenHost(window, page);
}

MobileFullScreenHost *MobileFullScreenHost::of(const QWidget *page)
{
    for (QWidget *w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *host = qobject_cast<MobileFullScreenHost *>(w))
            return host;
    return nullptr;
}

MobileFullScreenHost::MobileFullScreenHost(QWidget *window, QWidget *page)
    : QWidget(window), _window(window), _page(page)
{
    setObjectName(QStringLiteral("mobileFullScreenHost"));
    // It holds the keyboard when its page has no field, but a tap on the page
    // (a row of a list under a search field) leaves the keys where they are.
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    // The caret in the page's first field when it has one, else the host
    // itself: Escape goes back and no control looks pressed.
    ui_kit::focusAsItOpens(this);
}

bool MobileFullScreenHost::focusNextPrevChild(bool next)
{
    // Tab goes round the page it covers the window with, not on below it.
    return ui_kit::focusAsRead(this, next) || QWidget::focusNextPrevChild(next);
}

void MobileFullScreenHost::close()
{
    if (_closing)
        return;
    _closing = true;
    hide();
    deleteLater();
}

bool MobileFullScreenHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        setGeometry(_window->rect());
    return QWidget::eventFilter(watched, event);
}

void MobileFullScreenHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Leaves as the page's 返回 does, which tells whoever waits for the
        // page that it ended; a page without one just goes.
        if (QAbstractButton *back = backButtonOf(_page))
            back->click();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
