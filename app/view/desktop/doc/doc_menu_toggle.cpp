#include "app/view/desktop/doc/doc_menu_toggle.h"

#include "ui_kit/popup/popup_window_widget.h"

#include <QGuiApplication>

namespace tavrio {

namespace {

// A click's press and release lie closer together than this.
constexpr qint64 kSamePressMs = 400;

} // namespace

bool DocMenuToggle::isOpen() const
{
    return _popup && !_popup->isClosed();
}

void DocMenuToggle::close()
{
    if (isOpen())
        _popup->close();
}

void DocMenuToggle::track(ui_kit::PopupWindowWidget *popup)
{
    _popup = popup;
    if (!popup)
        return;
    const std::weak_ptr<QElapsedTimer> closedAt = _closedAt;
    QObject::connect(popup, &ui_kit::PopupWindowWidget::closed, popup, [closedAt] {
        // Only a press closes it before the button's own click comes; closed by Escape or a
        // choice, the next click on the button opens it however soon it comes.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            return;
        if (auto t = closedAt.lock())
            t->start();
    });
}

bool DocMenuToggle::clickOpens()
{
    if (isOpen()) {
        close();
        return false;
    }
    return !(_closedAt->isValid() && _closedAt->elapsed() < kSamePressMs);
}

} // namespace tavrio
