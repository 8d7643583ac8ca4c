/*
 * Hosts a dialog over its window with a coloured barrier and a drawn shadow. boxSize derives the
 * dialog's fixed size from the window and margins, first in the constructor and again on each
 * resize.
 */
#include "app/view/desktop/search/search_dialog_host.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

namespace tavrio {

SearchDialogHost::SearchDialogHost(QWidget *context, QWidget *dialog, QColor barrier, QMargins margins)
    : DesktopDialogHost(context, dialog, true), _barrier(barrier), _margins(margins)
{
    if (layout())
        layout()->setContentsMargins(margins);
    dialog->setFixedSize(boxSize(size(), margins));
}

QSize SearchDialogHost::boxSize(const QSize &window, const QMargins &margins)
{
    const int width = std::clamp(window.width() - margins.left() - margins.right(), kMinWidth, kMaxWidth);
    // The lower bound is applied last and wins: a window 250 high with margins of 40 and 40 leaves
    // 170, which is raised to 200.
    const int height = std::max(200, std::min(kMaxHeight, window.height() - margins.top() - margins.bottom()));
    return {width, height};
}

void SearchDialogHost::resizeEvent(QResizeEvent *event)
{
    dialog()->setFixedSize(boxSize(event->size(), _margins));
    DesktopDialogHost::resizeEvent(event);
}

void SearchDialogHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintWindowBehind(p);
    p.fillRect(rect(), _barrier);
    // A few widening translucent rings stand in for a blurred shadow, which
    // would render the whole box off screen on every repaint.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF box = QRectF(dialog()->geometry()).translated(0, 6);
    // The rings overlap, so the shade is darkest at the box, where six lie on each other, and
    // fades to one at the rim. Ring 6 reaches 12 beyond the box with radius 20.
    for (int ring = 1; ring <= 6; ++ring) {
        QColor shade = DesktopLayoutTokens::shadowColor(0.035);
        p.setBrush(shade);
        p.drawRoundedRect(box.adjusted(-ring * 2, -ring * 2, ring * 2, ring * 2), 8 + ring * 2, 8 + ring * 2);
    }
}

} // namespace tavrio
