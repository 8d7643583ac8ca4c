#include "app/view/desktop/settings/blocks/settings_scroll_area.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QStyleOptionSlider>

namespace tavrio {

using namespace settings_paint;

SettingsScrollBar::SettingsScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize SettingsScrollBar::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(kThickness, 40) : QSize(40, kThickness);
}

void SettingsScrollBar::paintEvent(QPaintEvent *)
{
    if (maximum() <= minimum())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool vertical = orientation() == Qt::Vertical;
    const double length = vertical ? height() : width();
    const double span = maximum() - minimum() + pageStep();
    const double thumb = std::max(24.0, length * pageStep() / span);
    const double start = (length - thumb) * (value() - minimum()) / double(maximum() - minimum());
    const QRectF box = vertical ? QRectF(2, start, width() - 4, thumb) : QRectF(start, 2, thumb, height() - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens().neutralLineColor(isSliderDown() || underMouse() ? 0.32 : 0.18));
    const double radius = (vertical ? box.width() : box.height()) / 2;
    p.drawRoundedRect(box, radius, radius);
}

QScrollArea *settingsScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBar(new SettingsScrollBar(Qt::Vertical, scroll));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    return scroll;
}

void setScrollContent(QScrollArea *scroll, QWidget *content)
{
    // The scroll area makes its widget paint its background; ours paints none.
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

namespace {

// The scroller takes a new content's height from a posted layout request, so
// an offset set before that is cut to the old range: the layout runs and the
// request is handled now.
void settleScrollRange(QScrollArea *scroll)
{
    if (QLayout *layout = scroll->widget() ? scroll->widget()->layout() : nullptr)
        layout->activate();
    QEvent request(QEvent::LayoutRequest);
    QApplication::sendEvent(scroll, &request);
}

} // namespace

void replaceScrollContent(QScrollArea *scroll, QWidget *content, bool keepOffset)
{
    const int offset = scroll->verticalScrollBar()->value();
    QWidget *old = scroll->widget();
    // Focus inside the old content would move on to the next control as it goes,
    // and the scroller would scroll to that one: the scroller holds the focus
    // meanwhile, and the same control of the new content takes it back.
    QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = old && old->isAncestorOf(focused);
    const QString focusedName = hadFocus ? focused->accessibleName() : QString();
    const QByteArray focusedClass = hadFocus ? QByteArray(focused->metaObject()->className()) : QByteArray();
    if (hadFocus)
        scroll->setFocus(Qt::OtherFocusReason);
    if (old) {
        scroll->takeWidget();
        old->hide();
        old->deleteLater();
    }
    setScrollContent(scroll, content);
    if (keepOffset) {
        settleScrollRange(scroll);
        scroll->verticalScrollBar()->setValue(offset);
    }
    if (!hadFocus || focusedName.isEmpty())
        return;
    for (QWidget *each : content->findChildren<QWidget *>()) {
        if (each->accessibleName() == focusedName && focusedClass == each->metaObject()->className()
            && each->isVisibleTo(content) && each->isEnabled() && each->focusPolicy() != Qt::NoFocus) {
            each->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void revealInScroll(QScrollArea *scroll, QWidget *widget)
{
    QWidget *content = scroll->widget();
    if (!widget || !content || !content->isAncestorOf(widget))
        return;
    // Positions inside a fresh build are only right once every layout above the widget ran.
    QList<QLayout *> layouts;
    for (QWidget *w = widget->parentWidget(); w; w = w == content ? nullptr : w->parentWidget()) {
        if (w->layout())
            layouts.prepend(w->layout());
    }
    for (QLayout *layout : layouts)
        layout->activate();
    settleScrollRange(scroll);
    scroll->ensureWidgetVisible(widget, 0, 8);
}

} // namespace tavrio
