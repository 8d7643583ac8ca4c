/*
 * Shows a long list of rows while building widgets only for those near the viewport; the other
 * rows count with a remembered or estimated height. Swapping rows leads to applyLayout, which sets
 * the scroll range and position, and then to syncHostedWidgets, which builds, measures and places
 * widgets and goes back to applyLayout when a height turns out different. The position is held
 * either by an anchor row or by _fromBottom, the distance to the end. _items and _rowHeights must
 * keep the same length, and _topsDirty must be set whenever a row height changes.
 */
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>

namespace tavrio::mobile {

MobileChatListView::MobileChatListView(Builder builder, QWidget *parent)
    : QAbstractScrollArea(parent), _builder(std::move(builder))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(24);
    setAccessibleName(QStringLiteral("消息列表"));
}

MobileChatListView::~MobileChatListView() = default;

int MobileChatListView::contentWidth() const
{
    return std::max(0, std::min(kMaxWidth, viewport()->width() - 2 * sidePadding()));
}

// A guess from the text alone, replaced once the row is built. At a content width of 300 a line
// holds 20 characters, so 45 characters without a newline make 3 lines and 40 + 60 = 100 pixels
// plus kGap. Counting at most 60 lines limits the text's part to 1240, and the minimum of 8 per
// line keeps the division valid in a very narrow viewport.
int MobileChatListView::estimateHeight(const MobileChatListItem &item) const
{
    if (item.kind == MobileChatListItem::Kind::tailStatus)
        return 44 + kGap;
    if (!item.group)
        return kGap;
    const MessageGroup &g = *item.group;
    const int perLine = std::max(8, contentWidth() / 15);
    const int lines = int(g.message.content.size() / perLine) + 1 + int(g.message.content.count(QLatin1Char('\n')));
    int h = 40 + std::min(lines, 60) * 20;
    h += int(g.toolCalls.isEmpty() ? 0 : 44);
    h += int(g.attachments.size()) * 72;
    return h + kGap;
}

// A measured height wins over the estimate, also after the row's widget has been dropped, so
// scrolling back to it does not shift the list.
int MobileChatListView::heightFor(const MobileChatListItem &item) const
{
    const auto it = _heights.constFind(item.key);
    return it != _heights.cend() ? it.value() : estimateHeight(item);
}

const std::vector<int> &MobileChatListView::tops() const
{
    // A running sum of ints: cheap next to anything that measures a row.
    if (_topsDirty) {
        // One entry more than there are rows: heights 50 and 30 give 0, 50, 80. The last entry is
        // the sum of all rows, and it exists even for an empty list, so tops().back() is valid
        // there too.
        _tops.resize(_rowHeights.size() + 1);
        int y = 0;
        for (size_t i = 0; i < _rowHeights.size(); ++i) {
            _tops[i] = y;
            y += _rowHeights[i];
        }
        _tops[_rowHeights.size()] = y;
        _topsDirty = false;
    }
    return _tops;
}

int MobileChatListView::spacer() const
{
    // Pushes a short conversation down to the composer.
    return std::max(kTopPadding, viewport()->height() - (tops().back() + kBottomPadding));
}

// For a short conversation the spacer fills the gap, so this equals the viewport's height and the
// scroll range becomes zero.
int MobileChatListView::totalHeight() const
{
    return spacer() + tops().back() + kBottomPadding;
}

// In viewport coordinates, with the gap below the row included. The row must be in the list, since
// at() throws otherwise.
QRect MobileChatListView::rowRect(qsizetype row) const
{
    const int top = spacer() - verticalScrollBar()->value() + tops().at(size_t(row));
    return {0, top, viewport()->width(), _rowHeights.at(size_t(row))};
}

std::optional<MobileChatListView::Anchor> MobileChatListView::anchor() const
{
    // At the newest row the list follows the bottom instead.
    if (_fromBottom <= 0 || _items.isEmpty())
        return std::nullopt;
    const std::vector<int> &t = tops();
    const int offset = verticalScrollBar()->value() - spacer();
    // The first row whose bottom is below the viewport's top.
    const auto it = std::upper_bound(t.begin() + 1, t.end(), offset);
    // With tops 0, 50, 80 and an offset of 60, the search stops at 80, which gives row 1 and a top
    // of 50 - 60 = -10: ten pixels of the row are scrolled off. The min covers an offset at or
    // past the end of the last row.
    const qsizetype row = std::min<qsizetype>(qsizetype(it - t.begin()) - 1, _items.size() - 1);
    return Anchor{_items.at(row).key, row, t[size_t(row)] - offset};
}

void MobileChatListView::setItems(QList<MobileChatListItem> items)
{
    _rowsHandedIn += items.size();
    // Taken before anything is replaced, because anchor() reads the old rows, their tops and the
    // scroll position.
    std::optional<Anchor> kept = anchor();
    QSet<QString> keep;
    keep.reserve(items.size());
    for (const MobileChatListItem &item : items)
        keep.insert(item.key);
    // keys() returns a copy, so dropHosted can remove entries during the loop.
    for (const QString &key : _hosted.keys())
        if (!keep.contains(key))
            dropHosted(key);
    for (auto it = _heights.begin(); it != _heights.end();)
        it = keep.contains(it.key()) ? std::next(it) : _heights.erase(it);
    _items = std::move(items);
    _rowHeights.resize(size_t(_items.size()));
    for (qsizetype i = 0; i < _items.size(); ++i)
        _rowHeights[size_t(i)] = heightFor(_items.at(i));
    _topsDirty = true;
    // The anchor row is found again by key, as its index may have moved. If it has left the list,
    // the layout falls back to the distance from the bottom.
    if (kept) {
        const auto at = std::find_if(_items.cbegin(), _items.cend(),
                                     [&](const MobileChatListItem &item) { return item.key == kept->key; });
        if (at == _items.cend())
            kept.reset();
        else
            kept->row = at - _items.cbegin();
    }
    applyLayout(kept);
}

// Replaces the first headCount and last tailCount rows and leaves the middle ones with their
// heights and widgets. Counts that are too large are cut down, the head's first, so the ends
// cannot overlap.
void MobileChatListView::replaceEnds(qsizetype headCount, QList<MobileChatListItem> head, qsizetype tailCount,
                                     QList<MobileChatListItem> tail)
{
    const qsizetype n = _items.size();
    headCount = std::clamp<qsizetype>(headCount, 0, n);
    tailCount = std::clamp<qsizetype>(tailCount, 0, n - headCount);
    _rowsHandedIn += head.size() + tail.size();
    std::optional<Anchor> kept = anchor();
    QSet<QString> incoming;
    for (const MobileChatListItem &item : std::as_const(head))
        incoming.insert(item.key);
    for (const MobileChatListItem &item : std::as_const(tail))
        incoming.insert(item.key);
    // A row that returns under the same key keeps its widget and measured height. This has to run
    // before the rows are moved out of _items, as it reads their keys.
    const auto letGo = [&](qsizetype i) {
        const QString &key = _items.at(i).key;
        if (!incoming.contains(key)) {
            dropHosted(key);
            _heights.remove(key);
        }
    };
    for (qsizetype i = 0; i < headCount; ++i)
        letGo(i);
    for (qsizetype i = n - tailCount; i < n; ++i)
        letGo(i);
    const qsizetype middle = n - headCount - tailCount;
    const qsizetype shift = head.size() - headCount;
    if (kept) {
        // With 10 rows, headCount 2, tailCount 3 and a new head of 4, the middle holds 5 rows and
        // the shift is 2, so an anchor at row 3 moves to row 5. An anchor in a replaced end is
        // given up and _fromBottom decides instead.
        if (kept->row >= headCount && kept->row < headCount + middle)
            kept->row += shift;
        else
            kept.reset();
    }

    QList<MobileChatListItem> next;
    next.reserve(head.size() + middle + tail.size());
    std::vector<int> heights;
    heights.reserve(size_t(head.size() + middle + tail.size()));
    for (MobileChatListItem &item : head) {
        heights.push_back(heightFor(item));
        next.append(std::move(item));
    }
    for (qsizetype i = headCount; i < headCount + middle; ++i) {
        heights.push_back(_rowHeights[size_t(i)]);
        next.append(std::move(_items[i]));
    }
    for (MobileChatListItem &item : tail) {
        heights.push_back(heightFor(item));
        next.append(std::move(item));
    }
    _items = std::move(next);
    _rowHeights = std::move(heights);
    _topsDirty = true;
    applyLayout(kept);
}

QWidget *MobileChatListView::hostedWidget(const QString &key) const
{
    const auto it = _hosted.constFind(key);
    return it == _hosted.cend() ? nullptr : it->widget.data();
}

// Walks the items rather than the hash, so the keys come in list order.
QStringList MobileChatListView::builtKeys() const
{
    QStringList keys;
    for (const MobileChatListItem &item : _items)
        if (hostedWidget(item.key))
            keys << item.key;
    return keys;
}

// The measured height stays in _heights; only the callers that remove a row from the list erase
// it.
void MobileChatListView::dropHosted(const QString &key)
{
    Hosted hosted = _hosted.take(key);
    if (hosted.widget) {
        // Out of the viewport at once (its scroll walks every child), freed
        // later: the widget may be the one whose event scrolled the list.
        hosted.widget->hide();
        hosted.widget->removeEventFilter(this);
        hosted.widget->setParent(nullptr);
        hosted.widget->deleteLater();
    }
}

// The result includes kGap, which is taken off again when the widget's geometry is set. An invalid
// size hint of -1 counts as zero.
int MobileChatListView::measure(QWidget *widget) const
{
    const int width = contentWidth();
    const int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::max(0, h) + kGap;
}

void MobileChatListView::relayoutSoon()
{
    if (_layoutQueued)
        return;
    // Several requests in one turn of the event loop share a single sync. The flag is cleared
    // before that sync runs, so the sync itself can queue another one.
    _layoutQueued = true;
    QPointer<MobileChatListView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_layoutQueued = false;
        self->syncHostedWidgets();
    });
}

void MobileChatListView::applyLayout(const std::optional<Anchor> &kept)
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    // Changing the range or value can call scrollContentsBy. The flag keeps those calls from
    // overwriting _fromBottom before it is read below, and from starting a sync halfway through
    // the layout.
    _restoring = true;
    bar->setPageStep(height);
    bar->setRange(0, std::max(0, totalHeight() - height));
    // Without an anchor the distance to the end is kept: a maximum of 1000 and a distance of 120
    // give 880.
    int value = bar->maximum() - std::max(0, _fromBottom);
    // The reverse of anchor(): a spacer of 10, a row top of 50 and a kept top of -10 give a value
    // of 70, which puts the row back where it was.
    if (kept && kept->row >= 0 && kept->row < _items.size())
        value = spacer() + tops()[size_t(kept->row)] - kept->top;
    bar->setValue(std::clamp(value, 0, bar->maximum()));
    _restoring = false;
    // Read back from the bar, since the clamp or an anchor may have led to another distance.
    _fromBottom = bar->maximum() - bar->value();
    // syncHostedWidgets calls this method itself when heights change and then goes on with its
    // next pass, so it must not be started again from here.
    if (!_syncing)
        syncHostedWidgets();
}

void MobileChatListView::scrollToNewest()
{
    // A distance of zero also makes anchor() return nothing, so the list stays at its end while
    // estimates give way to measured heights.
    _fromBottom = 0;
    applyLayout(std::nullopt);
}

void MobileChatListView::scrollContentsBy(int dx, int dy)
{
    // Moves the built rows with the pixels; the sync then places any it missed.
    viewport()->scroll(dx, dy);
    if (!_restoring)
        _fromBottom = verticalScrollBar()->maximum() - verticalScrollBar()->value();
    if (!_restoring)
        syncHostedWidgets();
    // A positive dy means the content moves down, toward older rows. The signal comes again with
    // each such step within one viewport height of the top, so a receiver must cope with repeats.
    if (!_restoring && dy > 0 && verticalScrollBar()->value() < viewport()->height())
        Q_EMIT nearTop();
}

void MobileChatListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Estimates follow the width; measured rows are measured again when built.
    if (const int width = contentWidth(); width != _estimateWidth) {
        // Reached only when the width changed; a new height alone leaves the row heights as they
        // are.
        _estimateWidth = width;
        for (const Hosted &hosted : std::as_const(_hosted))
            if (hosted.widget)
                hosted.widget->updateGeometry();
        for (qsizetype i = 0; i < _items.size(); ++i)
            if (!_heights.contains(_items.at(i).key))
                _rowHeights[size_t(i)] = estimateHeight(_items.at(i));
        _topsDirty = true;
    }
    // A viewport that shrinks (the keyboard) keeps what is at its bottom.
    applyLayout(std::nullopt);
}

// Only watches the events: each one still goes to the base class, so scrolling is unaffected.
bool MobileChatListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: _pressAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint(); break;
    case QEvent::TouchBegin: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        if (!touch->points().isEmpty())
            _pressAt = touch->points().first().globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove:
    case QEvent::TouchUpdate: {
        if (!_pressAt)
            break;
        QPoint at;
        if (event->type() == QEvent::MouseMove) {
            at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        } else {
            const auto *touch = static_cast<QTouchEvent *>(event);
            if (touch->points().isEmpty())
                break;
            at = touch->points().first().globalPosition().toPoint();
        }
        // Clearing the press makes dragStarted fire once per press. The distance is the sum of
        // both axes: with a threshold of 10, a move of 6 across and 4 down is enough.
        if ((at - *_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            _pressAt.reset();
            Q_EMIT dragStarted();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: _pressAt.reset(); break;
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool MobileChatListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && !_syncing) {
        // A row's content changed size (a panel opened, a document finished rendering).
        for (auto it = _hosted.cbegin(); it != _hosted.cend(); ++it) {
            if (it->widget == watched) {
                // A request that leaves the height as it was costs no layout. The sync is queued
                // rather than run here, because it could drop the very widget whose event is being
                // handled.
                if (_heights.value(it.key()) != measure(it->widget))
                    relayoutSoon();
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Drops the widgets even where the signature is unchanged, for changes that the signature does not
// carry. Measured heights remain as the starting point for the new layout.
void MobileChatListView::rebuildHostedWidgets()
{
    for (const QString &key : _hosted.keys())
        dropHosted(key);
    syncHostedWidgets();
}

void MobileChatListView::syncHostedWidgets()
{
    if (_syncing)
        return;
    if (_items.isEmpty()) {
        for (const QString &key : _hosted.keys())
            dropHosted(key);
        return;
    }
    _syncing = true;
    const int width = contentWidth();
    const int left = (viewport()->width() - width) / 2;
    QSet<QString> inBandKeys;
    bool settled = false;
    // Built rows measure their true height: a few passes settle the rows that
    // move into the band as the estimates above them are replaced.
    for (int pass = 0; pass < 4 && !settled; ++pass) {
        // Taken anew in each pass, before heights change, so that rows growing above the anchor do
        // not move what is on screen.
        const std::optional<Anchor> kept = anchor();
        const std::vector<int> &t = tops();
        const int base = spacer() - verticalScrollBar()->value();
        const int bandTop = -kBuildBand;
        const int bandBottom = viewport()->height() + kBuildBand;
        // Only the rows from the first reaching into the band are visited.
        const auto first = std::upper_bound(t.begin() + 1, t.end(), bandTop - base);
        bool heightsChanged = false;
        inBandKeys.clear();
        // The same search as in anchor(), over the rows' bottoms. If no row reaches the band, the
        // index equals the row count and the loop does not run.
        for (qsizetype i = qsizetype(first - t.begin()) - 1; i < _items.size(); ++i) {
            const int top = base + t[size_t(i)];
            if (top > bandBottom)
                break;
            const MobileChatListItem &item = _items.at(i);
            inBandKeys.insert(item.key);
            auto found = _hosted.find(item.key);
            // The key alone keeps a widget only while the signature matches; a change in what the
            // row draws builds it anew.
            if (found != _hosted.end() && (found->signature != item.signature || !found->widget)) {
                dropHosted(item.key);
                found = _hosted.end();
            }
            QWidget *widget = nullptr;
            if (found == _hosted.end()) {
                widget = _builder(item);
                // A row the builder returns no widget for keeps its present height, and the
                // builder is asked again in the next pass or sync.
                if (!widget)
                    continue;
                widget->setParent(viewport());
                widget->installEventFilter(this);
                _hosted.insert(item.key, Hosted{widget, item.signature});
                widget->show();
            } else {
                widget = found->widget;
            }
            const int h = measure(widget);
            if (_heights.value(item.key, -1) != h)
                _heights.insert(item.key, h);
            // Both stores are updated: _heights is kept by key and outlasts a change of rows,
            // while _rowHeights is kept by index and feeds tops().
            if (_rowHeights[size_t(i)] != h) {
                _rowHeights[size_t(i)] = h;
                heightsChanged = true;
            }
            // Uses the tops from the start of this pass. If a height changed, the next pass or the
            // queued sync places the row again.
            widget->setGeometry(left, top, width, std::max(0, h - kGap));
        }
        settled = !heightsChanged;
        if (heightsChanged) {
            _topsDirty = true;
            // _syncing is still set, so this moves the scroll bar to the kept anchor without
            // starting another sync.
            applyLayout(kept);
        }
    }
    // Rows the band left behind (or that left the list) are let go.
    const QStringList hostedKeys = _hosted.keys();
    // Done once, after the passes and with the last one's keys, so a row that leaves the band and
    // returns between passes keeps its widget.
    for (const QString &key : hostedKeys)
        if (!inBandKeys.contains(key))
            dropHosted(key);
    _syncing = false;
    // Still moving: the rest waits for the next turn of the event loop.
    if (!settled)
        relayoutSoon();
}

} // namespace tavrio::mobile
