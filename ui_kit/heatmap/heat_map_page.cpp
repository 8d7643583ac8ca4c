/*
 * Lays out a span of days as week columns under month labels and paints them with the weekday
 * names at the left. The constructor computes the layout once, and its order matters: the largest
 * value feeds the tints, the columns feed the month labels, and both feed the fixed size. Later
 * the owner adjusts only the trailing blank, which changes the size, and the visible left edge,
 * which changes the painting. Painting and mouse handling both go through cellRect, so they agree
 * on where a day lies.
 */
#include "ui_kit/heatmap/heat_map_page.h"

#include "ui_kit/heatmap/date_util.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui_kit {

namespace {

constexpr int monthRowHeight = HeatMapPage::cellSpan;
// The app speaks Chinese: months as "1月".."12月", weekdays as their one-character names.
QString monthName(int month)
{
    return QString::number(month) + QStringLiteral("月");
}
// Index 0 is a blank for the month row, so names 1 to 7 line up with the day rows, Sunday first.
const char16_t *const weekNames[] = {u"", u"日", u"一", u"二", u"三", u"四", u"五", u"六"};

// Counts full 24 hour spans and drops the rest: midnight to 15:00 two days later gives 2.
qint64 wholeDays(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / (24LL * 3600 * 1000);
}

} // namespace

HeatMapPage::HeatMapPage(QDateTime startDate, QDateTime endDate, HeatMapConfig config, const HeatMapStyle &style,
                         QWidget *parent)
    : QWidget(parent), _startDate(std::move(startDate)), _endDate(std::move(endDate)), _config(std::move(config)),
      _style(style)
{
    _totalDays = int(wholeDays(_startDate, _endDate));
    _maxValue = DatasetsUtil::getMaxValue(_config.datasets);
    _weekFont = font();
    _weekFont.setPixelSize(12);
    const QFontMetrics metrics(_weekFont);
    for (const char16_t *name : weekNames)
        _weekTextWidth = std::max(_weekTextWidth, metrics.horizontalAdvance(QString::fromUtf16(name)));
    _weekTextWidth += 2 * HeatMapContainer::margin;
    buildColumns();
    buildMonthLabels();
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not follow a plain hover.
    setMouseTracking(true);
    setFixedSize(sizeHint());
}

void HeatMapPage::buildColumns()
{
    const QColor first = _config.colorsets.empty() ? QColor() : _config.colorsets.front().second;
    // Qt numbers Monday 1 to Sunday 7, so % 7 gives the days since Sunday. A start on Wednesday
    // begins at -3: the first column also shows the three days before the start date.
    for (int o = -(_startDate.date().dayOfWeek() % 7); o <= _totalDays; o += 7) {
        const QDateTime firstDay = DateUtil::changeDay(_startDate, o);
        // The + 1 counts the end day itself. If the last week starts on Sunday and the end is
        // Wednesday 15:00, three whole days have passed, which gives 4 cells and 3 blanks.
        const int days = int(std::min<qint64>(wholeDays(firstDay, _endDate) + 1, 7));
        HeatMapColumn column;
        for (int i = 0; i < days; ++i) {
            HeatMapContainer cell;
            cell.date = DateUtil::changeDay(firstDay, i);
            // Keys are compared as instants, so a value stamped at another time than the cell's
            // midnight is not found.
            auto it = _config.datasets.find(cell.date);
            // Same instant is not enough: a UTC key never matches a local cell.
            if (it != _config.datasets.end() && (it->first.timeSpec() == Qt::UTC) == (cell.date.timeSpec() == Qt::UTC)
                && _maxValue > 0 && first.isValid()) {
                QColor tint = first;
                // Opacity is the value's share of the maximum: 4 of 10 gives 0.4. A day present
                // without a value counts as 1, and the clamp catches negative values.
                tint.setAlphaF(float(std::clamp(double(it->second.value_or(1)) / _maxValue, 0.0, 1.0)));
                cell.tint = tint;
            }
            column.days.push_back(cell);
        }
        column.blanks = 7 - days;
        _columns.push_back(std::move(column));
        _monthList.push_back(firstDay.date().month());
    }
}

// Walks the columns and starts a label where the month changes. A label takes 44 + 4 = 48, the
// width of two columns, so the column right after it adds nothing. A month of four columns
// advances by 48 + 0 + 24 + 24 = 96, which is 4 * 24.
void HeatMapPage::buildMonthLabels()
{
    const QFontMetrics metrics(font());
    double x = _weekTextWidth;
    bool previousStarted = false;
    const int count = int(_monthList.size());
    for (int i = 0; i < count; ++i) {
        const int month = _monthList[i];
        if (i > 0 && month == _monthList[i - 1]) {
            if (!previousStarted)
                x += cellSpan;
            previousStarted = false;
            continue;
        }
        HeatMapMonthLabel label;
        label.text = monthName(month);
        // A first month with a single column gets just its text's width. Testing count first keeps
        // _monthList[1] from being read when there is one column.
        if (count == 1 || (i == 0 && _monthList[0] != _monthList[1])) {
            label.natural = true;
            label.x = x;
            label.width = metrics.horizontalAdvance(label.text);
            x += label.width;
        } else {
            label.x = x + HeatMapContainer::margin;
            label.width = 44;
            x += 44 + 2 * HeatMapContainer::margin;
        }
        _monthLabels.push_back(label);
        previousStarted = true;
    }
}

QSize HeatMapPage::sizeHint() const
{
    double labelsRight = _weekTextWidth;
    // A last month with a single column has a label wider than its week, so the labels can reach
    // past the grid and then set the width.
    if (!_monthLabels.empty())
        labelsRight = _monthLabels.back().x + _monthLabels.back().width + HeatMapContainer::margin;
    const int gridRight = _weekTextWidth + int(_columns.size()) * cellSpan + _trailing;
    return {std::max(gridRight, int(std::ceil(labelsRight))), monthRowHeight + 7 * cellSpan};
}

void HeatMapPage::setTrailingSpace(int width)
{
    width = std::max(0, width);
    if (width == _trailing)
        return;
    _trailing = width;
    setFixedSize(sizeHint());
}

void HeatMapPage::setVisibleLeft(int x)
{
    if (x == _visibleLeft)
        return;
    _visibleLeft = x;
    update();
}

// Example with names 20 wide and the view at 100, so left is 120: a label at 70 with text 24 wide
// needs room up to 146. With the next label at 166 it is drawn at 120; with the next at 142 it is
// left out.
std::optional<double> HeatMapPage::labelDrawX(int index, int visibleLeft) const
{
    const auto &label = _monthLabels[size_t(index)];
    const double next = index + 1 < int(_monthLabels.size()) ? _monthLabels[size_t(index) + 1].x : double(width());
    // Left of this the weekday names stay in view over the weeks.
    const double left = visibleLeft + _weekTextWidth;
    if (label.x >= left)
        return label.x;
    // Its weeks scrolled partly out: kept whole at the edge, or left out when the
    // next month's label follows too closely.
    const double textWidth = QFontMetrics(font()).horizontalAdvance(label.text);
    if (left + textWidth + HeatMapContainer::margin > next)
        return std::nullopt;
    return left;
}

QRect HeatMapPage::cellRect(int column, int row) const
{
    return QRect(_weekTextWidth + column * cellSpan + HeatMapContainer::margin,
                 monthRowHeight + row * cellSpan + HeatMapContainer::margin, HeatMapContainer::size,
                 HeatMapContainer::size);
}

// The gaps between cells, the labels and the blank boxes belong to no day and give nullopt.
std::optional<QDateTime> HeatMapPage::dateAt(const QPoint &pos) const
{
    for (int c = 0; c < int(_columns.size()); ++c) {
        for (int r = 0; r < int(_columns[c].days.size()); ++r) {
            if (cellRect(c, r).contains(pos))
                return _columns[c].days[r].date;
        }
    }
    return std::nullopt;
}

void HeatMapPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), _style.background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_style.labelText);
    p.setFont(font());
    for (int i = 0; i < int(_monthLabels.size()); ++i) {
        const auto &label = _monthLabels[size_t(i)];
        const auto x = labelDrawX(i, _visibleLeft);
        if (!x)
            continue;
        p.drawText(QRectF(*x, 0, label.natural ? label.width + 1 : label.width, monthRowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    for (int c = 0; c < int(_columns.size()); ++c) {
        const auto &column = _columns[c];
        for (int r = 0; r < int(column.days.size()); ++r) {
            const auto &cell = column.days[r];
            const QRectF rect = cellRect(c, r);
            QPainterPath path;
            path.addRoundedRect(rect, HeatMapContainer::radius, HeatMapContainer::radius);
            p.fillPath(path, cell.tint.value_or(_config.defaultColor));
            // Also an exact match of instants: a selected date must be the cell's midnight to get
            // its border.
            if (_config.selectedDate && *_config.selectedDate == cell.date) {
                // A stroke is centred on its path, so moving in by half the width of 2 keeps the
                // border inside the cell; the radius shrinks from 5 to 4 to match.
                const double inset = HeatMapContainer::borderWidth / 2.0;
                QPainterPath border;
                border.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), HeatMapContainer::radius - inset,
                                      HeatMapContainer::radius - inset);
                p.strokePath(border, QPen(_style.selectedBorder, HeatMapContainer::borderWidth));
            }
        }
    }
    // The weekday names stay at the view's left edge while the weeks scroll
    // under them, so a scrolled-back year still says which row is which day.
    p.fillRect(QRect(_visibleLeft, 0, _weekTextWidth, height()), _style.background);
    // Drawn last, over the strip just cleared, so that cells scrolled beneath do not show through
    // the names.
    p.setFont(_weekFont);
    for (int i = 1; i < 8; ++i)
        p.drawText(QRect(_visibleLeft + HeatMapContainer::margin, i * cellSpan + HeatMapContainer::margin,
                         _weekTextWidth, HeatMapContainer::size),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(weekNames[i]));
}

void HeatMapPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (auto date = dateAt(event->position().toPoint()); date && _config.onClick)
        _config.onClick(*date);
}

void HeatMapPage::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(dateAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace ui_kit
