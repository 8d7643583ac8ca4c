#include "app/view/desktop/task/statistic/charts/statistic_chart_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/statistic/charts/statistic_chart_controllers.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace tavrio {

namespace {

QString categoryOf(const DurationData &point)
{
    if (point.day)
        return point.day->toString(QStringLiteral("MM-dd"));
    return point.weekKey.value_or(point.monthKey.value_or(QString()));
}

QString xTitleOf(const DurationData &point)
{
    if (point.day)
        return QStringLiteral("日期");
    return point.weekKey ? QStringLiteral("周") : QStringLiteral("月份");
}

// The shared axis look: thin line, no ticks, faint grid, small grey labels.
void styleAxis(QAbstractAxis *axis, const QString &title)
{
    const auto &tokens = DesktopLayoutTokens::current();
    axis->setTitleText(title);
    axis->setTitleFont(tokens.font(12));
    axis->setTitleBrush(tokens.neutralMutedColor());
    axis->setLabelsFont(tokens.font(11));
    axis->setLabelsColor(tokens.neutralMutedColor());
    axis->setLinePen(QPen(tokens.neutralLineColor(0.2), 1));
    axis->setGridLinePen(QPen(tokens.neutralLineColor(0.08), 1));
    if (auto *values = qobject_cast<QValueAxis *>(axis))
        values->setTickCount(6);
}

// Qt's category axis keeps one category per distinct text and drops empty ones,
// so two tasks of one name, two unnamed ones or a row without a key would lose
// their bars or shift the later points. Each point gets a category of its own
// that draws as nothing (zero-width spaces, as many as its index plus one),
// and its text is drawn by this layer under the axis, cut to its column.
class CategoryLabelLayer final : public QObject
{
public:
    CategoryLabelLayer(QChart *chart, QAbstractSeries *series, const QStringList &labels)
        : QObject(chart), _chart(chart), _series(series)
    {
        setObjectName(QStringLiteral("categoryLabels"));
        setProperty("labels", labels);
        const auto &tokens = DesktopLayoutTokens::current();
        for (const QString &label : labels) {
            auto *item = new QGraphicsSimpleTextItem(chart);
            item->setFont(tokens.font(11));
            item->setBrush(tokens.neutralMutedColor());
            item->setZValue(10);
            _items.append({label, item});
        }
        connect(chart, &QChart::plotAreaChanged, this, &CategoryLabelLayer::place);
    }

    static QStringList categories(qsizetype count)
    {
        QStringList out;
        for (qsizetype i = 0; i < count; ++i)
            out << QString(i + 1, QChar(0x200B));
        return out;
    }

    void place()
    {
        const QRectF area = _chart->plotArea();
        if (_items.isEmpty() || area.isEmpty())
            return;
        const qreal column = area.width() / qreal(_items.size());
        for (qsizetype i = 0; i < _items.size(); ++i) {
            auto &[label, item] = _items[i];
            const QFontMetrics metrics(item->font());
            item->setText(metrics.elidedText(label, Qt::ElideRight, int(std::max<qreal>(column - 4, 8))));
            const qreal x = _chart->mapToPosition(QPointF(qreal(i), 0), _series).x();
            item->setPos(x - item->boundingRect().width() / 2, area.bottom() + 4);
        }
    }

private:
    QChart *_chart;
    QAbstractSeries *_series;
    QList<std::pair<QString, QGraphicsSimpleTextItem *>> _items;
};

} // namespace

StatisticChartView::StatisticChartView(StatisticChartController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(controller, &ui_kit::MvcController::changed, this, &StatisticChartView::rebuild);
    rebuild();
    controller->refresh();
}

QAbstractAxis *StatisticChartView::xAxis() const
{
    if (!_chart)
        return nullptr;
    const auto axes = _chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : axes.first();
}

QStringList StatisticChartView::categoryLabels() const
{
    const QObject *layer = _chart ? _chart->findChild<QObject *>(QStringLiteral("categoryLabels")) : nullptr;
    return layer ? layer->property("labels").toStringList() : QStringList();
}

void StatisticChartView::rebuild()
{
    if (!_controller)
        return;
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _chart = nullptr;
    _empty = nullptr;
    const auto &tokens = DesktopLayoutTokens::current();
    if (_controller->pointCount() == 0) {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->addStretch();
        auto *icon = new QLabel(QStringLiteral("query_stats"), box);
        QFont icons(ChromeIconButton::kIconFamily);
        icons.setPixelSize(40);
        icon->setFont(icons);
        _empty = new QLabel(_controller->look.emptyMessage, box);
        _empty->setFont(tokens.font(14, QFont::Medium));
        for (QLabel *label : {icon, _empty}) {
            label->setAlignment(Qt::AlignCenter);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, tokens.neutralMutedColor());
            label->setPalette(palette);
            column->addWidget(label);
        }
        column->addStretch();
        _content = box;
    } else {
        _chart = buildChart();
        auto *view = new QChartView(_chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::NoFrame);
        view->setBackgroundBrush(Qt::NoBrush);
        view->setAccessibleName(_controller->look.seriesName);
        _content = view;
    }
    layout()->addWidget(_content);
}

QChart *StatisticChartView::buildChart() const
{
    const auto &tokens = DesktopLayoutTokens::current();
    const StatisticChartLook &look = _controller->look;
    auto *chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(10, 10, 10, 10));
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(tokens.font(12));
    chart->legend()->setLabelColor(tokens.neutralMutedColor());
    chart->setAnimationOptions(QChart::NoAnimation);
    const QColor colour = QColor::fromRgba(look.colour);

    QStringList categories;
    QList<double> values;
    QString xTitle;
    bool dated = false;
    if (auto *series = qobject_cast<SeriesChartController *>(_controller.data())) {
        xTitle = xTitleOf(series->chartData.first());
        dated = series->chartData.first().day.has_value();
        for (const auto &point : series->chartData) {
            categories << categoryOf(point);
            values << point.amount;
        }
    } else if (auto *top = qobject_cast<TopFiveChartController *>(_controller.data())) {
        for (const auto &bar : top->chartData) {
            categories << bar.name;
            values << bar.hours;
        }
    }

    QAbstractAxis *x = nullptr;
    QAbstractSeries *labelled = nullptr;
    if (look.columns) {
        auto *set = new QBarSet(look.seriesName);
        set->setColor(colour);
        set->setBorderColor(colour);
        for (double v : values)
            *set << v;
        auto *bars = new QBarSeries;
        bars->append(set);
        chart->addSeries(bars);
        auto *axis = new QBarCategoryAxis;
        axis->append(CategoryLabelLayer::categories(categories.size()));
        x = axis;
        labelled = bars;
    } else {
        auto *line = new QLineSeries;
        line->setName(look.seriesName);
        line->setPen(QPen(colour, 2));
        // A lone day draws no line: its point shows instead.
        line->setPointsVisible(values.size() == 1);
        line->setMarkerSize(8);
        auto *series = qobject_cast<SeriesChartController *>(_controller.data());
        for (int i = 0; i < values.size(); ++i)
            line->append(dated ? double(series->chartData[i].day->toMSecsSinceEpoch()) : double(i), values[i]);
        chart->addSeries(line);
        if (dated) {
            auto *axis = new QDateTimeAxis;
            axis->setFormat(QStringLiteral("MM-dd"));
            // One day alone spans no range: the day before and after frame it.
            if (values.size() == 1) {
                const QDateTime day = *series->chartData[0].day;
                axis->setRange(day.addDays(-1), day.addDays(1));
                axis->setTickCount(3);
            }
            x = axis;
        } else {
            auto *axis = new QBarCategoryAxis;
            axis->append(CategoryLabelLayer::categories(categories.size()));
            x = axis;
            labelled = line;
        }
    }
    styleAxis(x, xTitle);
    chart->addAxis(x, Qt::AlignBottom);
    auto *y = new QValueAxis;
    styleAxis(y, look.yTitle);
    chart->addAxis(y, Qt::AlignLeft);
    for (auto *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // From zero up to the highest value, never empty: one point or only zeros
    // would give the axis no span, and rounding it to nice numbers then fails.
    double top = 0;
    for (double v : values)
        top = std::max(top, v);
    y->setRange(0, top > 0 ? top : 1);
    y->applyNiceNumbers();
    if (labelled)
        new CategoryLabelLayer(chart, labelled, categories);
    return chart;
}

} // namespace tavrio
