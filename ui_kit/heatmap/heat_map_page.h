#pragma once

#include "ui_kit/heatmap/heat_map_column.h"
#include "ui_kit/heatmap/heat_map_config.h"
#include "ui_kit/heatmap/heat_map_style.h"

#include <QWidget>

namespace ui_kit {

// A month label over the week columns: text at x, of the given box width
// (natural width when `natural`).
struct HeatMapMonthLabel
{
    QString text;
    double x = 0;
    double width = 0;
    bool natural = false;
};

// The grid of one year with its month and weekday labels, painted in one widget.
class HeatMapPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cellSpan = HeatMapContainer::size + 2 * HeatMapContainer::margin;

    HeatMapPage(QDateTime startDate, QDateTime endDate, HeatMapConfig config, const HeatMapStyle &style,
                QWidget *parent = nullptr);

    const QDateTime &startDate() const { return _startDate; }
    const QDateTime &endDate() const { return _endDate; }
    int totalDays() const { return _totalDays; }
    int maxValue() const { return _maxValue; }
    const std::vector<HeatMapColumn> &columns() const { return _columns; }
    const std::vector<int> &monthList() const { return _monthList; }
    const std::vector<HeatMapMonthLabel> &monthLabels() const { return _monthLabels; }

    // The cell rectangle (without margin) of day `row` in column `column`.
    QRect cellRect(int column, int row) const;
    std::optional<QDateTime> dateAt(const QPoint &pos) const;

    QSize sizeHint() const override;

    // Blank width after the last week: the owner picks it so that, scrolled to the
    // end, the first week in view is a whole one.
    void setTrailingSpace(int width);
    int trailingSpace() const { return _trailing; }
    int weekTextWidth() const { return _weekTextWidth; }
    // The left edge of the owner's view: a month label that starts left of it is
    // drawn at that edge while its weeks are in view, never cut.
    void setVisibleLeft(int x);
    // Where a month label is drawn for that left edge; none when it is out of view
    // or has no room before the next one.
    std::optional<double> labelDrawX(int index, int visibleLeft) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildColumns();
    void buildMonthLabels();

    QDateTime _startDate;
    QDateTime _endDate;
    int _totalDays = 0;
    HeatMapConfig _config;
    HeatMapStyle _style;
    int _maxValue = 0;
    std::vector<HeatMapColumn> _columns;
    std::vector<int> _monthList;
    std::vector<HeatMapMonthLabel> _monthLabels;
    int _weekTextWidth = 0;
    int _trailing = 0;
    int _visibleLeft = 0;
    QFont _weekFont;
};

} // namespace ui_kit
