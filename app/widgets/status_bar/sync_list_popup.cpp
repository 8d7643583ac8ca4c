#include "app/widgets/status_bar/sync_list_popup.h"

#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "app/widgets/status_bar/sync_file_info_dialog.h"
#include "app/widgets/status_bar/sync_task_queue.h"
#include "app/widgets/status_bar/sync_task_texts.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace tavrio {

namespace {

QLabel *textLabel(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QPushButton *variantButton(const QString &text, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("tavrioVariant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

struct StatusGlyph
{
    const char *glyph;
    QColor colour;
};

StatusGlyph statusGlyph(SyncTaskStatus status)
{
    const auto &t = DesktopLayoutTokens::current();
    switch (status) {
    case SyncTaskStatus::pending: return {"schedule", t.neutralFaintColor()};
    case SyncTaskStatus::running: return {"sync", t.primaryColor()};
    case SyncTaskStatus::completed: return {"check_circle", t.primaryStrongColor()};
    case SyncTaskStatus::failed: return {"cancel", toQColor(t.palette().danger)};
    case SyncTaskStatus::cancelled: return {"remove_circle", t.neutralMutedColor()};
    }
    return {"schedule", t.neutralFaintColor()};
}

} // namespace

SyncTaskItem::SyncTaskItem(const SyncTask &task, SyncListPopupController *controller, QWidget *parent)
    : QWidget(parent), _task(task), _controller(controller)
{
    fill();
}

SyncTaskItem::~SyncTaskItem()
{
    stopPolling();
}

void SyncTaskItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_shownOnce)
        return;
    _shownOnce = true;
    if (_task.status == SyncTaskStatus::running)
        schedulePoll();
}

void SyncTaskItem::schedulePoll()
{
    if (!_controller)
        return;
    QPointer<SyncTaskItem> self(this);
    _pollTimer = _controller->delays().start(kPollMs, [self] {
        if (!self)
            return;
        self->_pollTimer = 0;
        self->poll();
    });
}

void SyncTaskItem::stopPolling()
{
    if (_pollTimer && _controller)
        _controller->delays().cancel(_pollTimer);
    _pollTimer = 0;
}

QCoro::Task<void> SyncTaskItem::poll()
{
    QPointer<SyncTaskItem> self(this);
    SyncTaskQueue *queue = _controller ? _controller->queue() : nullptr;
    if (!queue)
        co_return;
    std::optional<SyncTask> latest;
    try {
        latest = co_await queue->getTask(_task.taskId);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SyncListPopup] task poll failed:" << e.what();
    }
    if (!self)
        co_return;
    if (latest
        && (latest->status != _task.status || latest->progress != _task.progress
            || latest->errorMessage != _task.errorMessage)) {
        _task = *latest;
        fill();
    }
    // A task gone from the queue is not polled for ever.
    if (latest && _task.status == SyncTaskStatus::running)
        schedulePoll();
}

void SyncTaskItem::fill()
{
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete layout();
    _retry = nullptr;
    _delete = nullptr;
    _error = nullptr;
    _chipButtons.clear();
    const SyncTask &task = _task;
    SyncListPopupController *controller = _controller;
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    const StatusGlyph glyph = statusGlyph(task.status);
    auto *icon = textLabel(QString::fromLatin1(glyph.glyph), 20, QFont::Normal, glyph.colour, this);
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(20);
    icon->setFont(iconFont);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    const bool reload = task.operation == SyncOperation::reload;
    titleRow->addWidget(textLabel(syncTaskTitle(task), 14, QFont::Medium,
                                  reload ? t.primaryStrongColor() : t.neutralTextColor(), this));
    if (reload) {
        auto *badge = textLabel(QStringLiteral("全量同步"), 10, QFont::Medium, t.onPrimaryColor(), this);
        badge->setAutoFillBackground(true);
        QPalette pal = badge->palette();
        pal.setColor(QPalette::Window, t.primaryColor());
        badge->setPalette(pal);
        badge->setContentsMargins(4, 1, 4, 1);
        titleRow->addWidget(badge);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(textLabel(syncTaskTypeLabel(task), 12, QFont::Normal, t.neutralMutedColor(), this));
    if (!task.targetUuids.isEmpty()) {
        if (task.type == SyncTaskType::file) {
            auto *chips = new QHBoxLayout;
            chips->setSpacing(6);
            for (const QString &uuid : task.targetUuids.mid(0, 3)) {
                auto *chip = new QPushButton(QStringLiteral("\u25A4 ") + controller->getFileName(uuid), this);
                chip->setFlat(true);
                chip->setCursor(Qt::PointingHandCursor);
                QFont f = chip->font();
                f.setPixelSize(12);
                chip->setFont(f);
                chip->setStyleSheet(
                    QStringLiteral("QPushButton{border:1px solid %1;border-radius:4px;padding:1px 6px;color:%2;}")
                        .arg(t.neutralLineColor().name(), t.neutralMutedColor().name()));
                QPointer<SyncListPopupController> guard(controller);
                connect(chip, &QPushButton::clicked, this, [this, guard, uuid] {
                    if (!guard)
                        return;
                    if (const auto info = guard->getFileInfo(uuid))
                        SyncFileInfoDialog::show(this, *info);
                });
                _chipButtons << chip;
                chips->addWidget(chip);
            }
            chips->addStretch(1);
            column->addLayout(chips);
        } else {
            const QString targets = QString::number(task.targetUuids.size()) + QStringLiteral(" 项");
            column->addWidget(textLabel(targets, 12, QFont::Normal, t.neutralMutedColor(), this));
        }
    }
    column->addWidget(textLabel(syncTaskTimeLine(task, QDateTime::currentDateTime()), 11, QFont::Normal,
                                t.neutralFaintColor(), this));
    if (task.errorMessage && !task.errorMessage->isEmpty()) {
        // At most two lines: a long reason ends in an ellipsis and is read whole in the
        // tooltip and by assistive tools.
        QFont f = font();
        f.setPixelSize(11);
        _error = new DesktopTextBlock(
            {*task.errorMessage, f, toQColor(t.palette().danger), 0, Qt::AlignLeft, kErrorLines}, this);
        // As rich text the tooltip wraps, so a long reason stays on the screen.
        _error->setToolTip(QStringLiteral("<p>") + task.errorMessage->toHtmlEscaped() + QStringLiteral("</p>"));
        _error->setAccessibleDescription(*task.errorMessage);
        column->addWidget(_error);
    }
    if (task.status == SyncTaskStatus::running && task.progress > 0) {
        auto *bar = new QProgressBar(this);
        bar->setFixedHeight(3);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(task.progress);
        column->addWidget(bar);
    }
    row->addLayout(column, 1);

    QPointer<SyncListPopupController> guard(controller);
    const QString id = task.taskId;
    if (task.status == SyncTaskStatus::failed) {
        _retry = new ChromeIconButton(QStringLiteral("refresh"), 18, t.iconButtonStyle(), this);
        _retry->setToolTip(QStringLiteral("重试"));
        connect(_retry, &QAbstractButton::clicked, this, [guard, id] {
            if (guard)
                guard->retryTask(id);
        });
        row->addWidget(_retry, 0, Qt::AlignTop);
    }
    if (task.status == SyncTaskStatus::failed || task.status == SyncTaskStatus::completed) {
        _delete = new ChromeIconButton(QStringLiteral("delete"), 18, t.iconButtonStyle(), this);
        _delete->setToolTip(QStringLiteral("删除"));
        const bool ask = task.status == SyncTaskStatus::failed;
        const QString question = QStringLiteral("确定要删除此失败的") + syncOperationDeleteName(task.operation)
                                 + QStringLiteral("任务吗？");
        connect(_delete, &QAbstractButton::clicked, this, [this, guard, id, ask, question] {
            if (!ask) {
                if (guard)
                    guard->deleteTask(id);
                return;
            }
            [](QWidget *context, QPointer<SyncListPopupController> guard, QString id,
               QString question) -> QCoro::Task<void> {
                const auto answer = co_await DesktopConfirmDialog::show(context, QStringLiteral("确认删除"), question,
                                                                        QStringLiteral("删除"), QStringLiteral("取消"),
                                                                        true);
                if (guard && answer.value_or(false))
                    co_await guard->deleteTask(id);
            }(this, guard, id, question);
        });
        row->addWidget(_delete, 0, Qt::AlignTop);
    }
}

void SyncTaskItem::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), DesktopLayoutTokens::current().neutralLineColor());
}

SyncListPopupView::SyncListPopupView(SyncListPopupController *controller, std::function<void()> onClose,
                                     QWidget *parent)
    : ui_kit::MvcView<SyncListPopupController>(controller, {}, parent), _onClose(std::move(onClose))
{
    initialize();
}

void SyncListPopupView::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DesktopPopupHeader::Options header;
    header.title = QStringLiteral("同步任务");
    header.icon = QStringLiteral("cloud_sync");
    header.onClose = [this] {
        if (_onClose)
            _onClose();
    };
    column->addWidget(new DesktopPopupHeader(header, t, this));

    _filterBar = new QWidget(this);
    auto *chips = new QHBoxLayout(_filterBar);
    chips->setContentsMargins(14, 8, 14, 8);
    chips->setSpacing(8);
    const std::pair<const char *, SyncTaskFilter> filters[] = {{"全部", SyncTaskFilter::all},
                                                               {"等待中", SyncTaskFilter::pending},
                                                               {"执行中", SyncTaskFilter::running},
                                                               {"失败", SyncTaskFilter::failed}};
    for (const auto &[label, filter] : filters) {
        auto *chip = variantButton(QString::fromUtf8(label), "outlined", _filterBar);
        chip->setCheckable(true);
        const SyncTaskFilter value = filter;
        connect(chip, &QPushButton::clicked, this, [this, value] { controller()->setFilter(value); });
        _chips.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addWidget(_filterBar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _content = new QWidget;
    _contentLayout = new QVBoxLayout(_content);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _contentLayout->setSpacing(0);
    scroll->setWidget(_content);
    column->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(14, 10, 14, 10);
    _syncNow = variantButton(QStringLiteral("立即同步"), "filled", footer);
    _reload = variantButton(QStringLiteral("重新下载"), "outlined", footer);
    _clear = variantButton(QStringLiteral("清空已完成"), "danger", footer);
    buttons->addWidget(_syncNow);
    buttons->addSpacing(8);
    buttons->addWidget(_reload);
    buttons->addStretch(1);
    buttons->addWidget(_clear);
    column->addWidget(footer);
    connect(_syncNow, &QPushButton::clicked, this, [this] { controller()->syncNow(); });
    connect(_reload, &QPushButton::clicked, this, [this] { controller()->reloadAllData(); });
    connect(_clear, &QPushButton::clicked, this, [this] {
        [](SyncListPopupView *view) -> QCoro::Task<void> {
            QPointer<SyncListPopupView> self(view);
            const auto answer = co_await DesktopConfirmDialog::show(
                view, QStringLiteral("确认删除"),
                QStringLiteral("确定要删除所有已结束的定时同步任务和其他已完成的任务吗？"), QStringLiteral("删除"),
                QStringLiteral("取消"), true);
            if (self && answer.value_or(false))
                co_await self->controller()->deleteCompletedTasks();
        }(this);
    });
    rebuild();
}

QString SyncListPopupView::contentText() const
{
    QStringList texts;
    for (auto *label : _content->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

QList<SyncTaskItem *> SyncListPopupView::items() const
{
    return _content->findChildren<SyncTaskItem *>(QString(), Qt::FindDirectChildrenOnly);
}

void SyncListPopupView::rebuild()
{
    if (!_content)
        return;
    const auto &t = DesktopLayoutTokens::current();
    auto *c = controller();
    _filterBar->setVisible(c->hasSyncServer);
    for (size_t i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(int(i) == int(c->filter));
    for (QPushButton *b : {_syncNow, _reload, _clear})
        b->setEnabled(c->hasSyncServer);
    _syncNow->setToolTip(c->hasSyncServer ? QStringLiteral("增量同步数据") : kNoServerTip);
    _reload->setToolTip(c->hasSyncServer ? QStringLiteral("重新下载所有数据") : kNoServerTip);
    _clear->setToolTip(QStringLiteral("清空已完成任务"));

    while (QLayoutItem *item = _contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto centred = [this](QWidget *w) { _contentLayout->addWidget(w, 0, Qt::AlignHCenter); };
    if (!c->hasSyncServer) {
        _contentLayout->addStretch(1);
        auto *icon = textLabel(QStringLiteral("cloud_off"), 54, QFont::Normal, t.neutralFaintColor(), _content);
        QFont f(QStringLiteral("Material Icons"));
        f.setPixelSize(54);
        icon->setFont(f);
        centred(icon);
        centred(textLabel(QStringLiteral("未配置同步服务"), 15, QFont::DemiBold, t.neutralTextColor(), _content));
        centred(textLabel(QStringLiteral("暂时无法同步数据"), 12, QFont::Normal, t.neutralMutedColor(), _content));
        auto *go = variantButton(QStringLiteral("前往设置"), "filled", _content);
        connect(go, &QPushButton::clicked, this, [this] {
            QPointer<QWidget> window = this->window();
            if (_onClose)
                _onClose();
            NavigationHelper::navigateToSettings(window, QStringLiteral("空间"));
        });
        _contentLayout->addSpacing(8);
        centred(go);
        _contentLayout->addStretch(1);
        return;
    }
    if (c->isLoading()) {
        _contentLayout->addStretch(1);
        centred(textLabel(QStringLiteral("加载中…"), 12, QFont::Normal, t.neutralMutedColor(), _content));
        _contentLayout->addStretch(1);
        return;
    }
    if (c->tasks.isEmpty()) {
        _contentLayout->addStretch(1);
        centred(textLabel(emptySyncListText(int(c->filter)), 13, QFont::Normal, t.neutralMutedColor(), _content));
        _contentLayout->addStretch(1);
        return;
    }
    for (const SyncTask &task : c->tasks)
        _contentLayout->addWidget(new SyncTaskItem(task, c, _content));
    _contentLayout->addStretch(1);
}

void SyncListPopup::show(QWidget *button, GlobalStatusBarController *statusBar)
{
    if (statusBar)
        statusBar->refresh();
    QPointer<QWidget> anchor(button);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::topRight();
    options.modal = true;
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(540, 600);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    options.offset = QPointF(-8, -12);
    ui_kit::showCustomDropMenu(
        [anchor, box]() -> QWidget * {
            auto *controller = new SyncListPopupController(SyncTaskQueue::forCurrentSpace());
            QPointer<QWidget> closeTarget;
            auto *holder = new QWidget;
            auto *view = new SyncListPopupView(controller, [holder] { ui_kit::hideDropMenu(holder); });
            auto *panel = new DesktopPopupPanel(view, box, DesktopLayoutTokens::current(), holder);
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(panel);
            return holder;
        },
        button, box.height(), box.width(), options);
}

} // namespace tavrio
