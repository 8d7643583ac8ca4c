#include "app/view/desktop/doc/import/lazy_row_list.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace doc_import {

namespace {

constexpr int kDivider = 1;
// Rows made beyond the visible part, above and below, so a scroll by a
// wheel step or an arrow key finds them made.
constexpr int kAhead = 300;
// Made up front: the sight of a list not yet laid out, and the last rows.
constexpr int kFirstSight = 600;
constexpr int kLastRows = 3;
const char *const kIndex = "lazyRowIndex";

QList<QWidget *> focusablesOf(QWidget *row)
{
    QList<QWidget *> found;
    if (row->focusPolicy() & Qt::TabFocus)
        found << row;
    for (QWidget *child : row->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            found << child;
    }
    return found;
}

} // namespace

class LazyRowList::Canvas final : public QWidget
{
public:
    explicit Canvas(LazyRowList *list) : _list(list) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (_list->count() < 2)
            return;
        QPainter p(this);
        const QColor line = tavrio::DesktopLayoutTokens::current().neutralLineColor(0.1);
        const int last = _list->rowAt(event->rect().bottom());
        for (int i = std::max(1, _list->rowAt(event->rect().top() - kDivider)); i <= last; ++i)
            p.fillRect(0, _list->_tops[i] - kDivider, width(), kDivider, line);
    }

    // Tab from the last made row of a run makes the next row first, so the
    // keyboard walks every row in order and never jumps over unmade ones.
    bool focusNextPrevChild(bool next) override
    {
        const int at = _list->rowOf(focusWidget());
        const int to = next ? at + 1 : at - 1;
        if (at >= 0 && to >= 0 && to < _list->count())
            _list->make(to);
        return QWidget::focusNextPrevChild(next);
    }

private:
    LazyRowList *_list;
};

LazyRowList::LazyRowList(int count, KindOf kindOf, MakeRow makeRow, QWidget *parent)
    : QScrollArea(parent), _make(std::move(makeRow)), _canvas(new Canvas(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    _kinds.reserve(std::max(0, count));
    for (int i = 0; i < count; ++i)
        _kinds.push_back(kindOf ? kindOf(i) : 0);
    // Each kind's height, from its first row.
    for (int i = 0; i < count; ++i) {
        if (_heights.count(_kinds[i]))
            continue;
        QWidget *row = make(i);
        row->ensurePolished();
        _heights[_kinds[i]] = std::max(1, row->sizeHint().height());
    }
    _tops.reserve(_kinds.size() + 1);
    int y = 0;
    for (int i = 0; i < count; ++i) {
        _tops.push_back(y);
        y += _heights[_kinds[i]] + kDivider;
    }
    _tops.push_back(std::max(0, y - kDivider));
    _canvas->resize(viewport()->width(), _tops.back());
    setWidget(_canvas);
    for (int i = 0, end = rowAt(kFirstSight); i <= end && i < count; ++i)
        make(i);
    for (int i = std::max(0, count - kLastRows); i < count; ++i)
        make(i);
    for (auto &[index, row] : _rows)
        place(index, row);
}

LazyRowList::~LazyRowList() = default;

QWidget *LazyRowList::madeRow(int index) const
{
    const auto found = _rows.find(index);
    return found == _rows.end() ? nullptr : found->second;
}

QWidget *LazyRowList::showRow(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    ensureVisible(0, _tops[index] + _heights.at(_kinds[index]) / 2, 0, _heights.at(_kinds[index]) / 2 + 1);
    return make(index);
}

QWidget *LazyRowList::make(int index)
{
    if (QWidget *row = madeRow(index))
        return row;
    QWidget *row = _make(index);
    row->setProperty(kIndex, index);
    row->setParent(_canvas);
    _rows[index] = row;
    orderFocus(index, row);
    if (_tops.size() == _kinds.size() + 1)
        place(index, row);
    row->show();
    return row;
}

void LazyRowList::place(int index, QWidget *row) const
{
    row->setGeometry(0, _tops[index], _canvas->width(), _heights.at(_kinds[index]));
}

int LazyRowList::rowAt(int y) const
{
    // _tops ends with the list's bottom.
    const auto it = std::upper_bound(_tops.begin(), _tops.end() - 1, y);
    return std::clamp(int(it - _tops.begin()) - 1, 0, std::max(0, count() - 1));
}

int LazyRowList::rowOf(const QWidget *widget) const
{
    for (; widget && widget != _canvas; widget = widget->parentWidget()) {
        if (widget->parentWidget() == _canvas) {
            const QVariant index = widget->property(kIndex);
            return index.isValid() ? index.toInt() : -1;
        }
    }
    return -1;
}

void LazyRowList::orderFocus(int index, QWidget *row)
{
    const QList<QWidget *> own = focusablesOf(row);
    if (own.isEmpty())
        return;
    QWidget *after = nullptr;
    for (auto it = _rows.lower_bound(index); it != _rows.begin() && !after;) {
        --it;
        if (const auto found = focusablesOf(it->second); !found.isEmpty())
            after = found.last();
    }
    if (!after) {
        for (auto it = _rows.upper_bound(index); it != _rows.end() && !after; ++it) {
            if (const auto found = focusablesOf(it->second); !found.isEmpty())
                after = found.first()->previousInFocusChain();
        }
    }
    if (!after || after == row)
        return;
    for (QWidget *widget : own) {
        QWidget::setTabOrder(after, widget);
        after = widget;
    }
}

void LazyRowList::makeInSight()
{
    if (count() == 0)
        return;
    const int top = verticalScrollBar()->value();
    const int last = rowAt(top + viewport()->height() + kAhead);
    for (int i = rowAt(top - kAhead); i <= last; ++i)
        make(i);
}

void LazyRowList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    _canvas->resize(viewport()->width(), _tops.back());
    for (auto &[index, row] : _rows)
        place(index, row);
    makeInSight();
}

void LazyRowList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    makeInSight();
}

} // namespace doc_import
