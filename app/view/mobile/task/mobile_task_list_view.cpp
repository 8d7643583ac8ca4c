#include "app/view/mobile/task/mobile_task_list_view.h"

#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/mobile_task_item.h"
#include "app/view/mobile/task/task_list_controller.h"
#include "app/view/mobile/task/task_progress.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tavrio {

namespace {

const QString kSegmentTitles[3] = {QStringLiteral("全部"), QStringLiteral("待完成"), QStringLiteral("已完成")};

int statusToIndex(int status)
{
    return std::clamp(status, 0, 2);
}

} // namespace

MobileTaskListView::MobileTaskListView(TaskListController *list, MobileTaskController *tasks, QWidget *parent)
    : QWidget(parent), _list(list), _tasks(tasks)
{
    setObjectName(QStringLiteral("mobileTaskListView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _states = new QStackedWidget;
    outer->addWidget(_states);

    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _states->addWidget(spinnerBox);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto *dashboard = new QHBoxLayout;
    dashboard->setContentsMargins(16, 0, 16, 0);
    dashboard->setSpacing(10);
    for (const QString &label : {QStringLiteral("待处理"), QStringLiteral("平均进度"), QStringLiteral("已完成")}) {
        auto *box = new QWidget;
        auto *cardColumn = new QVBoxLayout(box);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        cardColumn->setSpacing(2);
        auto *value = new MobileText(QStringLiteral("0"), MobileKitStyle::font(20, QFont::Bold),
                                     &MobileKitStyle::primary);
        cardColumn->addWidget(value);
        cardColumn->addWidget(new MobileText(label, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
        _metrics << value;
        auto *card = new MobileSurfaceCard(box, {{}, QMargins(12, 10, 12, 10)});
        // Named by what it shows: its label and its figure.
        card->setAccessibleName(label + u' ' + value->text());
        card->setProperty("metricLabel", label);
        _metricCards << card;
        dashboard->addWidget(card, 1);
    }
    column->addLayout(dashboard);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        _segments[i] = new MobileNoteTabLabel(kSegmentTitles[i]);
        _segments[i]->setIndicatorShown(true);
        connect(_segments[i], &QAbstractButton::clicked, this, [this, i] {
            if (_tasks)
                _tasks->switchCompletedStatus(i);
        });
        bar->addWidget(_segments[i]);
    }
    bar->addStretch(1);
    column->addLayout(bar);

    _pages = new QStackedWidget;
    for (int i = 0; i < 3; ++i) {
        auto *area = new QScrollArea;
        area->setObjectName(QStringLiteral("mobileTaskList%1").arg(i));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->viewport()->setAutoFillBackground(false);
        auto *rowsBox = new QWidget;
        rowsBox->setAutoFillBackground(false);
        _rows[i] = new QVBoxLayout(rowsBox);
        _rows[i]->setContentsMargins(16, 4, 16, 120);
        _rows[i]->setSpacing(10);
        area->setWidget(rowsBox);
        _lists[i] = area;
        _pulls[i] = new MobilePullToRefresh(area, [this]() -> QCoro::Task<void> {
            QPointer<TaskListController> list = _list;
            if (list)
                co_await list->syncAndRefresh();
        });
        _pages->addWidget(area);
    }
    column->addWidget(_pages, 1);
    _states->addWidget(content);

    _scroll = new QVariantAnimation(this);
    _scroll->setDuration(300);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _lists[_pages->currentIndex()]->verticalScrollBar()->setValue(value.toInt());
    });
    if (_list) {
        connect(_list, &ui_kit::MvcController::changed, this, &MobileTaskListView::rebuild);
        connect(_list, &TaskListController::jumpToTopRequested, this, &MobileTaskListView::animateToTop);
    }
    if (_tasks)
        connect(_tasks, &ui_kit::MvcController::changed, this, &MobileTaskListView::rebuild);
    rebuild();
}

int MobileTaskListView::segment() const
{
    return _pages->currentIndex();
}

QString MobileTaskListView::shownState() const
{
    return _states->currentIndex() == 0 ? QStringLiteral("spinner") : QStringLiteral("list");
}

QList<MobileTaskItem *> MobileTaskListView::items(int status) const
{
    QList<MobileTaskItem *> shown;
    for (int i = 0; i < _rows[status]->count(); ++i)
        if (auto *item = qobject_cast<MobileTaskItem *>(_rows[status]->itemAt(i)->widget()))
            shown << item;
    return shown;
}

void MobileTaskListView::rebuild()
{
    if (!_list)
        return;
    TaskListController *list = _list;
    if (list->isLoading() && list->tasks.isEmpty()) {
        _states->setCurrentIndex(0);
        return;
    }
    _states->setCurrentIndex(1);
    _metrics[0]->setText(QString::number(list->pendingCount));
    _metrics[1]->setText(QString::number(task_progress::average(list->tasks, list->taskProgress)) + u'%');
    _metrics[2]->setText(QString::number(list->completedCount));
    for (qsizetype i = 0; i < _metricCards.size() && i < _metrics.size(); ++i)
        _metricCards[i]->setAccessibleName(_metricCards[i]->property("metricLabel").toString() + u' '
                                           + _metrics[i]->text());
    const int index = statusToIndex(list->completedStatus);
    for (int i = 0; i < 3; ++i)
        _segments[i]->setSelected(i == index);
    _pages->setCurrentIndex(index);
    for (int i = 0; i < 3; ++i)
        rebuildPage(i);
}

void MobileTaskListView::rebuildPage(int status)
{
    QVBoxLayout *rows = _rows[status];
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<QVariantMap> shown = _list->taskListForStatus(status);
    if (shown.isEmpty()) {
        auto *empty = new QWidget;
        auto *centre = new QVBoxLayout(empty);
        centre->setContentsMargins(0, 0, 0, 0);
        auto *text = new MobileText(QStringLiteral("暂无任务"), MobileKitStyle::font(14),
                                    &MobileKitStyle::onSurfaceVariant);
        text->setAlignment(Qt::AlignCenter);
        centre->addStretch(1);
        centre->addWidget(text);
        centre->addStretch(1);
        const int screenHeight = window() && window()->height() > 0 ? window()->height() : 844;
        empty->setFixedHeight(int(screenHeight * 0.42));
        rows->addWidget(empty);
    } else {
        for (const auto &row : shown)
            rows->addWidget(new MobileTaskItem(row, _list, _tasks));
    }
    rows->addStretch(1);
}

void MobileTaskListView::animateToTop()
{
    QScrollBar *bar = _lists[_pages->currentIndex()]->verticalScrollBar();
    _scroll->stop();
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

} // namespace tavrio
