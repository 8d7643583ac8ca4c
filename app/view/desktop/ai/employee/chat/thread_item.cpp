/*
 * Wraps one widget as a centred row and answers height-for-width queries from a cache that holds
 * one width. measure does the real work; heightForWidth and remeasure store its result, and event
 * and replaceContent drop or refresh it when the content, font or style changes, then call
 * updateGeometry so that the parent layout asks again. The row owns its content as a Qt child.
 */
#include "app/view/desktop/ai/employee/chat/thread_item.h"

#include <QResizeEvent>

#include <utility>

namespace tavrio {

ThreadItem::ThreadItem(QString key, size_t signature, QWidget *content, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _signature(signature), _content(content)
{
    // The row paints nothing itself: a row that grows repaints only the room it grew by.
    setAttribute(Qt::WA_StaticContents);
    // setParent hides a widget, so show has to follow it.
    _content->setParent(this);
    _content->show();
}

void ThreadItem::replaceContent(size_t signature, QWidget *content)
{
    QWidget *old = std::exchange(_content, content);
    _signature = signature;
    _content->setParent(this);
    // The row's own size may stay as it is, and then no resizeEvent would place the new content.
    QRect r = contentRect(width());
    r.setHeight(std::max(0, height() - kRowGap));
    _content->setGeometry(r);
    _content->show();
    if (old) {
        old->hide();
        // Deferred, as the swap may be running inside a handler of the old content.
        old->deleteLater();
    }
    setAccessibleName(_content->accessibleName());
    // -1 matches no real width, so the next query measures.
    _measuredWidth = -1;
    updateGeometry();
}

void ThreadItem::releaseContent()
{
    replaceContent(0, new QWidget);
    _key.clear();
}

QRect ThreadItem::contentRect(int width) const
{
    // At width 800 the content is 720 wide at x 40; at width 400 it is 360 wide at x 20. Callers
    // set the height.
    const int w = std::min(kMaxWidth, std::max(0, width - 2 * kSidePadding));
    return {(width - w) / 2, kRowGap / 2, w, 0};
}

int ThreadItem::measure(int width) const
{
    const QRect r = contentRect(width);
    const int h = _content->hasHeightForWidth() ? _content->heightForWidth(r.width()) : _content->sizeHint().height();
    // Content without height gets no gap either, so an empty row takes no room.
    return h <= 0 ? 0 : h + kRowGap;
}

int ThreadItem::heightForWidth(int width) const
{
    if (width != _measuredWidth) {
        _measuredHeight = measure(width);
        _measuredWidth = width;
    }
    return _measuredHeight;
}

bool ThreadItem::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The content asked to be measured again: the list lays out again only
        // when its height changed (a row shown or resized asks without growing).
        if (_measuredWidth >= 0) {
            const int height = measure(_measuredWidth);
            if (height == _measuredHeight)
                break;
            _measuredHeight = height;
        }
        updateGeometry();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        _measuredWidth = -1;
        updateGeometry();
        break;
    case QEvent::Show:
        // A row that changed while hidden, out of the viewport, heard nothing.
        if (_measuredWidth >= 0 && measure(_measuredWidth) != _measuredHeight) {
            _measuredWidth = -1;
            updateGeometry();
        }
        break;
    default: break;
    }
    return QWidget::event(event);
}

int ThreadItem::remeasure()
{
    const int width = this->width();
    _measuredHeight = measure(width);
    _measuredWidth = width;
    return _measuredHeight;
}

QSize ThreadItem::sizeHint() const
{
    return {kMaxWidth, heightForWidth(kMaxWidth + 2 * kSidePadding)};
}

void ThreadItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QRect r = contentRect(width());
    r.setHeight(std::max(0, height() - kRowGap));
    _content->setGeometry(r);
}

} // namespace tavrio
