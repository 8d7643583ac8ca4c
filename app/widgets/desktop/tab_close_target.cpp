#include "app/widgets/desktop/tab_close_target.h"

namespace tavrio {

TabCloseTarget::TabCloseTarget(std::function<void()> close, QWidget *face) : QAbstractButton(face)
{
    setText(kName);
    setAccessibleName(kName);
    // No focus stop: the painted glyph has no ring to show one.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
}

void TabCloseTarget::paintEvent(QPaintEvent *) {}

} // namespace tavrio
