#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QChart;
class QChartView;
class QAbstractAxis;

namespace tavrio {

class StatisticChartController;

// The chart of one statistics controller, or the empty-state block while it
// holds no points. Building it loads its controller once.
class StatisticChartView final : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticChartView(StatisticChartController *controller, QWidget *parent = nullptr);

    StatisticChartController *controller() const { return _controller; }
    QChart *chart() const { return _chart; }
    QAbstractAxis *xAxis() const;
    QLabel *emptyLabel() const { return _empty; }
    // The texts drawn under a category axis, one per point in order.
    QStringList categoryLabels() const;

private:
    void rebuild();
    QChart *buildChart() const;

    QPointer<StatisticChartController> _controller;
    QWidget *_content = nullptr;
    QChart *_chart = nullptr;
    QLabel *_empty = nullptr;
};

} // namespace tavrio
