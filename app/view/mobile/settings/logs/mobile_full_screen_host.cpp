#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"

#include "ui_kit/popup/dialog_focus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tavrio {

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
    setFocusPolicy(Qt::StrongFocus);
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
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
