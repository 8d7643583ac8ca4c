/*
 * Lets a row in a scroll area be dragged to a new place, using an overlay on the viewport that
 * paints the carried row and the landing line. setRows puts an event filter on the rows and their
 * children, and eventFilter turns press, move and release into begin, follow and finish. A timer
 * keeps the list scrolling while the finger rests near an edge. The callback runs after the drag
 * state is cleared, so it may hand in new rows itself.
 */
#include "app/view/mobile/doc/repo/mobile_doc_group_sorter.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace tavrio {

MobileDocGroupSorter::MobileDocGroupSorter(QScrollArea *area, Reorder reorder)
    : QWidget(area->viewport()), _area(area), _reorder(std::move(reorder)), _scroll(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    _scroll->setInterval(30);
    connect(_scroll, &QTimer::timeout, this, &MobileDocGroupSorter::autoScroll);
    // An explicit hide keeps the overlay from appearing together with its parent; only begin shows
    // it.
    hide();
}

void MobileDocGroupSorter::setRows(const QList<QWidget *> &rows)
{
    // Any drag ends without a report first, because _pressed and _dropIndex refer to the list
    // about to be replaced.
    finish(false);
    for (const auto &row : _rows)
        if (row) {
            row->removeEventFilter(this);
            for (QWidget *child : row->findChildren<QWidget *>())
                child->removeEventFilter(this);
        }
    _rows.clear();
    // Children get the filter too, as a press goes to the innermost widget. A child added to a row
    // later is not watched until the next setRows.
    for (QWidget *row : rows) {
        _rows << row;
        row->installEventFilter(this);
        for (QWidget *child : row->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
}

bool MobileDocGroupSorter::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    // Qt sends a double click in place of the second press, so it has to be able to start a drag
    // as well.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        _pressed = -1;
        for (qsizetype i = 0; i < _rows.size(); ++i) {
            QWidget *row = _rows[i];
            auto *w = qobject_cast<QWidget *>(watched);
            if (row && w && (w == row || row->isAncestorOf(w)))
                _pressed = int(i);
        }
        _pressAt = global;
        _lastGlobal = global;
        // Returning true keeps the press from the row's own child widgets.
        return _pressed >= 0;
    }
    if (_pressed < 0)
        return false;
    if (type == QEvent::MouseMove) {
        // The distance is the sum of both axes: a move by (3, 3) gives 6 and lifts the row, (2, 3)
        // does not.
        if (!_dragging && (global - _pressAt).manhattanLength() >= kStartDistance)
            begin();
        if (_dragging)
            follow(global);
        return true;
    }
    // Release: a drag drops, a mere press does nothing.
    _lastGlobal = global;
    if (_dragging)
        follow(global);
    finish(_dragging);
    return true;
}

void MobileDocGroupSorter::begin()
{
    QWidget *row = _rows.value(_pressed);
    if (!row || !_area)
        return;
    _dragging = true;
    _lifted = row->grab();
    // Taken from the press point, not the current one, so the row stays under the finger where it
    // was first touched.
    _grabOffset = row->mapFromGlobal(_pressAt);
    row->setVisible(true);
    // Covering the viewport exactly makes overlay and viewport coordinates the same, which
    // paintEvent relies on.
    setGeometry(_area->viewport()->rect());
    show();
    raise();
    _scroll->start();
}

void MobileDocGroupSorter::follow(const QPoint &globalPos)
{
    _lastGlobal = globalPos;
    if (!_area)
        return;
    _dropIndex = indexAt(_area->viewport()->mapFromGlobal(globalPos).y());
    update();
}

int MobileDocGroupSorter::indexAt(int viewportY) const
{
    // The rows whose middle lies above the finger come before the drop place.
    int index = 0;
    // With three rows of height 60 from the top, the middles are 30, 90 and 150, so a finger at
    // 100 gives index 2. Past the last middle the result is the number of rows.
    for (const auto &row : _rows) {
        if (!row)
            continue;
        const QPoint top = row->mapTo(_area->viewport(), QPoint(0, 0));
        if (top.y() + row->height() / 2 < viewportY)
            ++index;
    }
    return index;
}

void MobileDocGroupSorter::finish(bool drop)
{
    const int from = _pressed;
    const int to = _dropIndex;
    _pressed = -1;
    _dropIndex = -1;
    const bool was = _dragging;
    _dragging = false;
    _lifted = QPixmap();
    _scroll->stop();
    hide();
    // Both places next to the row leave it where it is: for row 2, index 2 is the gap before it
    // and index 3 the gap after it.
    if (drop && was && from >= 0 && to >= 0 && to != from && to != from + 1 && _reorder)
        _reorder(from, to);
}

void MobileDocGroupSorter::autoScroll()
{
    if (!_dragging || !_area)
        return;
    const int y = _area->viewport()->mapFromGlobal(_lastGlobal).y();
    const int h = _area->viewport()->height();
    double push = 0;
    if (y < kEdgeZone)
        push = -double(kEdgeZone - y) / kEdgeZone;
    else if (y > h - kEdgeZone)
        push = double(y - (h - kEdgeZone)) / kEdgeZone;
    if (push == 0)
        return;
    push = std::clamp(push, -1.0, 1.0);
    QScrollBar *bar = _area->verticalScrollBar();
    // A finger 24 pixels from the top gives a push of -0.5 and a step of int(-8.33), so 8 pixels
    // up per tick. The clamp limits a step to 16 pixels, even with the finger outside the
    // viewport.
    bar->setValue(bar->value() + int(push * kVelocity / 3));
    // The rows moved under a finger that may be still, so the drop index is worked out again.
    follow(_lastGlobal);
}

void MobileDocGroupSorter::paintEvent(QPaintEvent *)
{
    if (!_dragging || !_area)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    QList<QWidget *> shown;
    for (const auto &row : _rows)
        if (row)
            shown << row;
    if (shown.isEmpty())
        return;
    QWidget *viewport = _area->viewport();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lifted row's own place fades while it is carried.
    if (QWidget *lifted = _rows.value(_pressed))
        p.fillRect(QRect(lifted->mapTo(viewport, QPoint(0, 0)), lifted->size()),
                   MobileKitStyle::withOpacity(k.surface, 0.6));
    const int left = shown.first()->mapTo(viewport, QPoint(0, 0)).x();
    const QPoint at = viewport->mapFromGlobal(_lastGlobal) - _grabOffset;
    // The carried row sits on an opaque card with a soft shadow, so the rows it passes do not show through.
    const QSizeF liftedSize = QSizeF(_lifted.size()) / _lifted.devicePixelRatio();
    // At a pixel ratio of 2, a grab of 600 × 136 is a row of 300 × 68, and its card is 300 × 60.
    const QRectF card(QPointF(left, at.y()), QSizeF(liftedSize.width(), liftedSize.height() - 8));
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 3), 8, 8);
    p.fillPath(shadow, MobileKitStyle::withOpacity(k.shadow, 0.18));
    QPainterPath backing;
    backing.addRoundedRect(card, 8, 8);
    p.fillPath(backing, k.surface);
    p.drawPixmap(QPoint(left, at.y()), _lifted);
    // The landing line sits in the gap before the row at the drop index.
    const int lineY = _dropIndex < shown.size()
                          ? shown[_dropIndex]->mapTo(viewport, QPoint(0, 0)).y() - 1
                          : shown.last()->mapTo(viewport, QPoint(0, shown.last()->height())).y() - 5;
    p.setPen(Qt::NoPen);
    p.setBrush(k.primary);
    p.drawRoundedRect(QRectF(left, lineY - 1.5, shown.first()->width(), 3), 1.5, 1.5);
}

} // namespace tavrio
