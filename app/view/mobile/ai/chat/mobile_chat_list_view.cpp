#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTouchEvent>

namespace tavrio::mobile {

// Rows: a top spacer that pushes a short conversation down, the items, and
// the bottom padding.
class MobileChatListModel final : public QAbstractListModel
{
public:
    explicit MobileChatListModel(QObject *parent) : QAbstractListModel(parent) {}

    int itemCount = 0;

    void reset(int count)
    {
        beginResetModel();
        itemCount = count;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : itemCount + 2; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

namespace {

// Makes room for the hosted widget; the widget paints itself.
class HostingDelegate final : public QStyledItemDelegate
{
public:
    explicit HostingDelegate(MobileChatListView *view) : QStyledItemDelegate(view), _view(view) {}
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return {1, _view->rowHeightForModelRow(index.row())};
    }

private:
    MobileChatListView *_view;
};

} // namespace

MobileChatListView::MobileChatListView(Builder builder, QWidget *parent)
    : QListView(parent), _builder(std::move(builder)), _model(new MobileChatListModel(this))
{
    setModel(_model);
    setItemDelegate(new HostingDelegate(this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(24);
    setAccessibleName(QStringLiteral("消息列表"));
}

MobileChatListView::~MobileChatListView() = default;

int MobileChatListView::contentWidth() const
{
    return std::max(0, std::min(kMaxWidth, viewport()->width() - 2 * sidePadding()));
}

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

int MobileChatListView::rowHeightForModelRow(int modelRow) const
{
    const int n = int(_items.size());
    if (modelRow == n + 1)
        return kBottomPadding;
    if (modelRow == 0) {
        // The sum is asked for on every layout pass: kept until a height changes.
        if (_contentHeight < 0) {
            int content = kBottomPadding;
            for (int i = 0; i < n; ++i)
                content += rowHeightForModelRow(i + 1);
            _contentHeight = content;
        }
        return std::max(kTopPadding, viewport()->height() - _contentHeight);
    }
    const MobileChatListItem &item = _items.at(modelRow - 1);
    if (const auto it = _heights.constFind(item.key); it != _heights.cend())
        return it.value();
    if (const auto it = _estimates.constFind(item.key); it != _estimates.cend())
        return it.value();
    const int estimate = estimateHeight(item);
    _estimates.insert(item.key, estimate);
    return estimate;
}

void MobileChatListView::setItems(QList<MobileChatListItem> items)
{
    QSet<QString> keep;
    for (const MobileChatListItem &item : items)
        keep.insert(item.key);
    for (const QString &key : _hosted.keys())
        if (!keep.contains(key))
            dropHosted(key);
    for (auto it = _heights.begin(); it != _heights.end();)
        it = keep.contains(it.key()) ? std::next(it) : _heights.erase(it);
    _items = std::move(items);
    _estimates.clear();
    _contentHeight = -1;
    _model->reset(int(_items.size()));
    relayoutSoon();
}

QWidget *MobileChatListView::hostedWidget(const QString &key) const
{
    const auto it = _hosted.constFind(key);
    return it == _hosted.cend() ? nullptr : it->widget.data();
}

QStringList MobileChatListView::builtKeys() const
{
    QStringList keys;
    for (const MobileChatListItem &item : _items)
        if (hostedWidget(item.key))
            keys << item.key;
    return keys;
}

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
    _layoutQueued = true;
    QPointer<MobileChatListView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_layoutQueued = false;
        self->doItemsLayout();
    });
}

void MobileChatListView::scrollToNewest()
{
    _fromBottom = 0;
    _restoring = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    _restoring = false;
    syncHostedWidgets();
}

void MobileChatListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    if (!_restoring)
        _fromBottom = verticalScrollBar()->maximum() - verticalScrollBar()->value();
    syncHostedWidgets();
    if (!_restoring && dy > 0 && verticalScrollBar()->value() < viewport()->height())
        Q_EMIT nearTop();
}

void MobileChatListView::updateGeometries()
{
    QListView::updateGeometries();
    QScrollBar *bar = verticalScrollBar();
    _restoring = true;
    bar->setValue(std::max(0, bar->maximum() - _fromBottom));
    _restoring = false;
    syncHostedWidgets();
}

void MobileChatListView::resizeEvent(QResizeEvent *event)
{
    // Row heights follow the width.
    for (const Hosted &hosted : std::as_const(_hosted))
        if (hosted.widget)
            hosted.widget->updateGeometry();
    QListView::resizeEvent(event);
    _estimates.clear();
    _contentHeight = -1;
    relayoutSoon();
}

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
    return QListView::viewportEvent(event);
}

bool MobileChatListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && !_syncing) {
        // A row's content changed size (a panel opened, a document finished rendering).
        for (auto it = _hosted.cbegin(); it != _hosted.cend(); ++it) {
            if (it->widget == watched) {
                const int h = measure(it->widget);
                if (_heights.value(it.key()) != h) {
                    _heights.insert(it.key(), h);
                    _contentHeight = -1;
                    relayoutSoon();
                }
                break;
            }
        }
    }
    return QListView::eventFilter(watched, event);
}

void MobileChatListView::syncHostedWidgets()
{
    if (_syncing || _items.isEmpty())
        return;
    _syncing = true;
    const QRect band = viewport()->rect().adjusted(0, -kBuildBand, 0, kBuildBand);
    const int width = contentWidth();
    const int left = (viewport()->width() - width) / 2;
    bool heightsChanged = false;
    // Rows run top to bottom: only those from the first reaching into the band
    // are visited, not the whole session on every frame.
    const auto rowOf = [this](int i) { return visualRect(_model->index(i + 1)); };
    int low = 0;
    int high = int(_items.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        const QRect row = rowOf(mid);
        if (row.isValid() && row.bottom() < band.top())
            low = mid + 1;
        else
            high = mid;
    }
    QSet<QString> inBandKeys;
    for (int i = low; i < _items.size(); ++i) {
        const MobileChatListItem &item = _items.at(i);
        const QRect row = rowOf(i);
        if (row.isValid() && row.top() > band.bottom())
            break;
        const bool inBand = row.isValid() && row.intersects(band);
        auto found = _hosted.find(item.key);
        if (!inBand) {
            if (found != _hosted.end())
                dropHosted(item.key);
            continue;
        }
        inBandKeys.insert(item.key);
        if (found != _hosted.end() && (found->signature != item.signature || !found->widget)) {
            dropHosted(item.key);
            found = _hosted.end();
        }
        QWidget *widget = nullptr;
        if (found == _hosted.end()) {
            widget = _builder(item);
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
        if (_heights.value(item.key, -1) != h) {
            _heights.insert(item.key, h);
            _contentHeight = -1;
            heightsChanged = true;
        }
        widget->setGeometry(left, row.top(), width, std::max(0, h - kGap));
    }
    // Rows the band left behind (or that left the list) are let go.
    const QStringList hostedKeys = _hosted.keys();
    for (const QString &key : hostedKeys)
        if (!inBandKeys.contains(key))
            dropHosted(key);
    _syncing = false;
    if (heightsChanged)
        relayoutSoon();
}

} // namespace tavrio::mobile
