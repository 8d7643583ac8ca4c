/*
 * Builds the widgets of two tabs in build(), then copies the controller's state into them when
 * rebuild() runs. User input goes the other way: buttons and combo boxes call a controller, and
 * the next rebuild() brings the copies on both tabs in line. Four charts last as long as the page,
 * while the chart of the detail section is replaced when the controller's period changes. The
 * first tab has to be built before the second, since the shared lists are read in that order.
 */
#include "app/view/desktop/task/statistic/task_statistic_page.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/statistic/charts/statistic_chart_view.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr QRgb kAmber = 0xFFB47916;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kTeal = 0xFF16897A;
// These texts are shown in the boxes and also handed to the controllers as the period itself.
// placeDurationChart() compares against the same three literals, so both places have to change
// together.
const QStringList kPeriods = {QStringLiteral("日"), QStringLiteral("周"), QStringLiteral("月")};

QLabel *textLabel(const QString &text, int px, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel *iconLabel(const QString &glyph, int px, const QColor &colour, QWidget *parent)
{
    auto *label = textLabel(glyph, px, QFont::Normal, colour, parent);
    QFont icons(ChromeIconButton::kIconFamily);
    icons.setPixelSize(px);
    label->setFont(icons);
    return label;
}

void selectText(QComboBox *box, const QString &text)
{
    // Sets the box without signalling its listeners. A text that is not in the box makes
    // findText() return -1, which qMax turns into 0, the first entry.
    const QSignalBlocker block(box);
    box->setCurrentIndex(qMax(0, box->findText(text)));
}

} // namespace

TaskStatisticPage::TaskStatisticPage(TaskStatisticController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskStatisticController>(controller, {}, parent)
{
    initialize();
}

void TaskStatisticPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

QList<StatisticChartView *> TaskStatisticPage::charts() const
{
    // The fixed charts come first, in the order they were built; the replaceable duration chart is
    // last and left out while there is none.
    QList<StatisticChartView *> all = _fixedCharts;
    if (_durationChart)
        all << _durationChart;
    return all;
}

void TaskStatisticPage::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _tabs = new QStackedWidget(this);
    // Tab 0 goes first: its year box becomes _year, its column becomes _columns.first(), and its
    // buttons take places 0 and 1 of _tabButtons.
    _tabs->addWidget(buildTab(0));
    _tabs->addWidget(buildTab(1));
    layout->addWidget(_tabs);
    // Set before the call below, because rebuild() returns at once while this is false; by now the
    // widgets it writes to exist.
    _built = true;
    rebuild();
}

QWidget *TaskStatisticPage::toolbar(QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->addWidget(textLabel(kTitle, 20, QFont::Bold, tokens.neutralTextColor(), bar));
    texts->addWidget(textLabel(kSubtitle, 13, QFont::Normal, tokens.neutralMutedColor(), bar));
    row->addLayout(texts, 1);
    const std::pair<QString, QRgb> segments[] = {{QStringLiteral("耗时"), kAmber},
                                                 {QStringLiteral("数量"), 0xFF3478D4}};
    // Each tab has its own bar, so two bars leave four buttons in _tabButtons: 0 and 1 from the
    // first, 2 and 3 from the second. The i captured here is the tab to select, and rebuild()
    // finds it again as the position modulo 2.
    for (int i = 0; i < 2; ++i) {
        auto *button = new StyledPushButton(segments[i].first, tokens.secondaryButtonStyle(), bar);
        button->setCheckable(true);
        button->setAccessibleName(segments[i].first);
        connect(button, &QPushButton::clicked, this, [this, i] { controller()->selectTab(i); });
        _tabButtons << button;
        row->addWidget(button);
    }
    auto *year = new QComboBox(bar);
    year->setAccessibleName(QStringLiteral("统计年份"));
    // The number is kept as item data, so the handler need not parse the label. rebuild() finds
    // the entry by its text and so depends on this very format.
    for (int y : TaskStatisticController::selectableYears())
        year->addItem(QStringLiteral("%1 年").arg(y), y);
    // activated comes from a user's choice, not from setCurrentIndex(), so refreshing the box in
    // rebuild() does not call updateYear() again.
    connect(year, &QComboBox::activated, this,
            [this, year](int index) { controller()->updateYear(year->itemData(index).toInt()); });
    _yearBoxes << year;
    if (!_year)
        _year = year;
    row->addWidget(year);
    return bar;
}

QWidget *TaskStatisticPage::tileWidget(QRgb colour, const QString &icon, Tile *tile, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *frame = new TerminalCardFrame(12, true, parent);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(iconLabel(icon, 22, QColor::fromRgba(colour), frame));
    auto *column = new QVBoxLayout;
    tile->label = textLabel(QString(), 12, QFont::Normal, tokens.neutralMutedColor(), frame);
    tile->value = textLabel(QStringLiteral("0"), 22, QFont::Bold, tokens.neutralTextColor(), frame);
    column->addWidget(tile->label);
    column->addWidget(tile->value);
    row->addLayout(column, 1);
    return frame;
}

// Wraps body in a titled card and takes it over, so callers may create it without a parent.
// trailing sits at the right end of the header and may be null.
QWidget *TaskStatisticPage::section(QRgb colour, const QString &icon, const QString &title, QWidget *body,
                                    QWidget *trailing, QWidget *parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *frame = new TerminalCardFrame(12, true, parent);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    auto *header = new QHBoxLayout;
    header->addWidget(iconLabel(icon, 18, QColor::fromRgba(colour), frame));
    header->addWidget(textLabel(title, 14, QFont::Bold, tokens.neutralTextColor(), frame), 1);
    if (trailing)
        header->addWidget(trailing);
    column->addLayout(header);
    body->setParent(frame);
    body->setFixedHeight(300);
    column->addWidget(body);
    return frame;
}

QComboBox *TaskStatisticPage::periodBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(kPeriods);
    box->setAccessibleName(QStringLiteral("统计周期"));
    return box;
}

// Returns the tab without a parent; addWidget() on the stack in build() takes it over. Besides the
// widgets it fills the members rebuild() relies on, so each tab has to be built exactly once.
QWidget *TaskStatisticPage::buildTab(int tab)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    // Wider windows leave the rest at both sides: in a viewport of 1600 px the layout of centre
    // places the content 100 px from either edge.
    content->setMaximumWidth(1400);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    _columns << column;
    column->addWidget(toolbar(content));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    auto *c = controller();
    if (tab == 0) {
        // Tiles 0 to 2 belong to this tab and 3 to 5 to the other; tile() and the table in
        // rebuild() count on these places.
        tiles->addWidget(tileWidget(kBlue, QStringLiteral("leaderboard"), &_tiles[0], content), 1);
        tiles->addWidget(tileWidget(kGreen, QStringLiteral("account_tree"), &_tiles[1], content), 1);
        tiles->addWidget(tileWidget(kOrange, QStringLiteral("query_stats"), &_tiles[2], content), 1);
        column->addLayout(tiles);
        auto *pair = new QWidget;
        auto *row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        for (StatisticChartController *chart :
             {static_cast<StatisticChartController *>(c->top5TaskChartController),
              static_cast<StatisticChartController *>(c->top5TaskItemChartController)}) {
            auto *view = new StatisticChartView(chart, pair);
            _fixedCharts << view;
            row->addWidget(view, 1);
        }
        column->addWidget(
            section(kAmber, QStringLiteral("leaderboard"), QStringLiteral("Top 5 耗时统计"), pair, nullptr, content));
        _durationPeriod = periodBox(content);
        connect(_durationPeriod, &QComboBox::activated, this,
                [this](int index) { controller()->switchPeriod(_durationPeriod->itemText(index)); });
        _durationHost = new QWidget;
        new QVBoxLayout(_durationHost);
        _durationHost->layout()->setContentsMargins(0, 0, 0, 0);
        column->addWidget(section(kOrange, QStringLiteral("stacked_line_chart"), QStringLiteral("详细统计图表"),
                                  _durationHost, _durationPeriod, content));
    } else {
        tiles->addWidget(tileWidget(kBlue, QStringLiteral("task_alt"), &_tiles[3], content), 1);
        tiles->addWidget(tileWidget(kGreen, QStringLiteral("account_tree"), &_tiles[4], content), 1);
        tiles->addWidget(tileWidget(kTeal, QStringLiteral("calendar_month"), &_tiles[5], content), 1);
        column->addLayout(tiles);
        _taskPeriod = periodBox(content);
        connect(_taskPeriod, &QComboBox::activated, this, [this](int index) {
            controller()->taskCountChartController->updatePeriod(_taskPeriod->itemText(index));
        });
        auto *tasks = new StatisticChartView(c->taskCountChartController);
        _fixedCharts << tasks;
        column->addWidget(
            section(kBlue, QStringLiteral("task_alt"), QStringLiteral("任务数量统计"), tasks, _taskPeriod, content));
        _itemPeriod = periodBox(content);
        connect(_itemPeriod, &QComboBox::activated, this, [this](int index) {
            controller()->taskItemCountChartController->updatePeriod(_itemPeriod->itemText(index));
        });
        auto *items = new StatisticChartView(c->taskItemCountChartController);
        _fixedCharts << items;
        column->addWidget(section(kGreen, QStringLiteral("account_tree"), QStringLiteral("任务项数量统计"), items,
                                  _itemPeriod, content));
    }
    column->addStretch();
    auto *centre = new QWidget;
    auto *h = new QHBoxLayout(centre);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(content);
    scroll->setWidget(centre);
    return scroll;
}

void TaskStatisticPage::placeDurationChart()
{
    auto *c = controller();
    // rebuild() can run many times for one period, and an unchanged period has to keep its chart,
    // since a new one would load again. An empty period matches the initial empty text and leaves
    // the section without a chart.
    if (_durationShown == c->period)
        return;
    _durationShown = c->period;
    if (_durationChart) {
        // Hidden at once but deleted later, from the event loop, so that a chart still busy
        // further up the call stack is not destroyed under itself. Clearing the pointer takes it
        // out of charts().
        _durationChart->hide();
        _durationChart->deleteLater();
        _durationChart = nullptr;
    }
    StatisticChartController *chart = nullptr;
    if (c->period == QStringLiteral("日"))
        chart = c->dailyDurationChartController;
    else if (c->period == QStringLiteral("周"))
        chart = c->weeklyDurationChartController;
    else if (c->period == QStringLiteral("月"))
        chart = c->monthlyDurationChartController;
    // With another period the host stays empty, and as _durationShown already holds that value,
    // repeated calls do nothing.
    if (!chart)
        return;
    // Built anew, the chart loads its year once more.
    _durationChart = new StatisticChartView(chart, _durationHost);
    _durationHost->layout()->addWidget(_durationChart);
}

void TaskStatisticPage::rebuild()
{
    // The charts built inside build() already notify.
    if (!_built)
        return;
    auto *c = controller();
    _tabs->setCurrentIndex(c->tabIndex);
    // With tab 1 current, buttons 1 and 3 are checked and 0 and 2 are not, so both bars agree
    // whichever is visible.
    for (int i = 0; i < _tabButtons.size(); ++i)
        _tabButtons[i]->setChecked(i % 2 == c->tabIndex);
    for (auto *box : _yearBoxes)
        selectText(box, QStringLiteral("%1 年").arg(c->year));
    selectText(_durationPeriod, c->period);
    selectText(_taskPeriod, c->taskCountChartController->period);
    selectText(_itemPeriod, c->taskItemCountChartController->period);
    placeDurationChart();
    // In the order of _tiles: three entries for the first tab, then three for the second. A
    // duration period of 周 makes the third caption 周维度明细. The sixth shows the year itself, not a
    // count.
    const std::pair<QString, int> tiles[6] = {
        {QStringLiteral("任务 Top 5"), c->top5TaskChartController->pointCount()},
        {QStringLiteral("任务项 Top 5"), c->top5TaskItemChartController->pointCount()},
        {c->period + QStringLiteral("维度明细"), c->durationPeriodCount()},
        {c->taskCountChartController->period + QStringLiteral("任务"), c->taskCountChartController->pointCount()},
        {c->taskItemCountChartController->period + QStringLiteral("任务项"),
         c->taskItemCountChartController->pointCount()},
        {QStringLiteral("统计年份"), c->year},
    };
    for (int i = 0; i < 6; ++i) {
        _tiles[i].label->setText(tiles[i].first);
        _tiles[i].value->setText(QString::number(tiles[i].second));
    }
}

void TaskStatisticPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSideMargins();
}

// A narrow window (under 720) gives the content 12 px at its sides instead of 20.
void TaskStatisticPage::updateSideMargins()
{
    const int side = window()->width() >= 720 ? 20 : 12;
    _columns.removeAll(nullptr);
    for (const auto &column : std::as_const(_columns))
        if (column) {
            QMargins m = column->contentsMargins();
            // Both sides are set as a pair, so testing the left one is enough; top and bottom keep
            // their 20 px.
            if (m.left() != side) {
                m.setLeft(side);
                m.setRight(side);
                column->setContentsMargins(m);
            }
        }
}

} // namespace tavrio
