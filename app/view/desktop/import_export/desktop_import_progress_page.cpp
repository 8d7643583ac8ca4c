#include "app/view/desktop/import_export/desktop_import_progress_page.h"

#include "app/route/app_router.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "app/view/desktop/import_export/import_title_actions.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace tavrio {

namespace texts = import_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

QColor successColor() { return QColor::fromRgba(DesktopLayoutTokens::FileTypeColor::image); }
QColor warningColor() { return QColor::fromRgba(DesktopLayoutTokens::FileTypeColor::audio); }

struct StatusLook
{
    QString glyph;
    QString text;
};

StatusLook statusLook(ImportStatus status)
{
    switch (status) {
    case ImportStatus::preparing: return {QStringLiteral("pending"), QStringLiteral("准备中...")};
    case ImportStatus::downloading: return {QStringLiteral("download"), QStringLiteral("正在下载数据...")};
    case ImportStatus::processing: return {QStringLiteral("settings"), QStringLiteral("正在处理数据...")};
    case ImportStatus::uploading: return {QStringLiteral("upload"), QStringLiteral("正在上传数据...")};
    case ImportStatus::completed: return {QStringLiteral("check_circle"), QStringLiteral("导入完成")};
    case ImportStatus::failed: return {QStringLiteral("error"), QStringLiteral("导入失败")};
    case ImportStatus::cancelled: return {QStringLiteral("cancel"), QStringLiteral("已取消")};
    }
    return {};
}

// A thin rounded bar of the task's progress.
class ProgressBar final : public QWidget
{
public:
    explicit ProgressBar(double value) : _value(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0)
    {
        setFixedHeight(8);
        setAccessibleName(QStringLiteral("%1%").arg(int(_value * 100)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tokens.primarySoft(0.16));
        p.drawRoundedRect(rect(), 4, 4);
        p.setBrush(tokens.primaryColor());
        p.drawRoundedRect(QRectF(0, 0, width() * _value, height()), 4, 4);
    }

private:
    double _value;
};

} // namespace

DesktopImportProgressPage::DesktopImportProgressPage(QString taskId, QWidget *parent)
    : QWidget(parent), _controller(new DesktopImportProgressController(std::move(taskId), this))
{
    setObjectName(QStringLiteral("desktopImportProgressPage"));
    setFocusPolicy(Qt::StrongFocus);
    const auto &tokens = DesktopLayoutTokens::current();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    QPalette background = canvas->palette();
    background.setColor(QPalette::Window, tokens.neutralBackgroundColor());
    canvas->setPalette(background);
    auto *canvasLayout = new QHBoxLayout(canvas);
    canvasLayout->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    _surface = new ImportBox({tokens.neutralSurfaceColor(), tokens.neutralLineColor(0.08), DesktopLayoutTokens::Radius::sheet});
    _surface->setMaximumWidth(700);
    _surfaceLayout = new QVBoxLayout(_surface);
    _surfaceLayout->setContentsMargins(Space::huge, Space::xxxl, Space::huge, Space::xxxl);
    canvasLayout->addWidget(_surface, 1, Qt::AlignTop);
    scroll->setWidget(canvas);

    ZoltAppBar::Options bar;
    bar.title = texts::kProgressTitle;
    bar.backRoute = QStringLiteral("/");
    bar.path = QStringLiteral("/desktop/import/progress/") + _controller->taskId();
    bar.actions = importTitleActions(this);
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = scroll;
    frame.breadcrumbTrail = QStringList{texts::kProgressTitle};
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageWrapper(frame));

    connect(_controller, &DesktopImportProgressController::changed, this, &DesktopImportProgressPage::rebuild);
    connect(_controller, &DesktopImportProgressController::toastRequested, this,
            [this](const QString &message) { Toast::show(this, message); });
    // Every new task redraws, whatever its id: the page shows the coordinator's current one.
    connect(&DataImportCoordinator::instance(), &DataImportCoordinator::currentTaskChanged, this,
            &DesktopImportProgressPage::rebuild);
    _controller->startMonitoring();
    rebuild();
}

DesktopImportProgressPage::~DesktopImportProgressPage()
{
    _controller->stopMonitoring();
}

void DesktopImportProgressPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void DesktopImportProgressPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && _controller->isCompleted()) {
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopImportProgressPage::finish()
{
    Routes::webRouter().pop();
}

void DesktopImportProgressPage::rebuild()
{
    _finish = nullptr;
    _elapsed = nullptr;
    if (_content) {
        // The press that asked for the rebuild may still be running in it.
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    const auto task = DataImportCoordinator::instance().currentTask();
    if (!task) {
        _content = new QWidget(_surface);
        auto *column = new QVBoxLayout(_content);
        column->addWidget(new ProgressRing, 0, Qt::AlignCenter);
    } else {
        _content = buildTask(*task);
        _content->setParent(_surface);
    }
    _surfaceLayout->addWidget(_content);
}

QWidget *DesktopImportProgressPage::buildTask(const ImportTask &task)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::xl);

    auto *header = new QHBoxLayout;
    header->addWidget(importLabel(texts::kDataImport, 20, QFont::Bold, tokens.neutralTextColor()), 1);
    auto *badge = new ImportBox({tokens.primarySoft(0.14), QColor(Qt::transparent), 10});
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(Space::md, Space::xxs, Space::md, Space::xxs);
    badgeRow->addWidget(importLabel(QString::number(task.progressPercent()) + u'%', 13, QFont::Bold, tokens.primaryColor()));
    header->addWidget(badge);
    column->addLayout(header);

    auto *progress = new QVBoxLayout;
    progress->setSpacing(Space::sm);
    progress->addWidget(new ProgressBar(task.progress));
    progress->addWidget(importLabel(QStringLiteral("正在导入 %1/%2").arg(task.current).arg(task.total), 12, QFont::Normal,
                                    tokens.neutralMutedColor()));
    column->addLayout(progress);

    // Status card.
    const StatusLook look = statusLook(task.status);
    const QColor statusColour = task.status == ImportStatus::failed ? tokens.errorColor()
        : task.status == ImportStatus::completed                    ? successColor()
                                                                    : tokens.primaryColor();
    auto *status = new ImportBox({tokens.neutralSurfaceSoftColor(), tokens.neutralLineColor(0.06), DesktopLayoutTokens::Radius::xl});
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(Space::xl, Space::lg, Space::xl, Space::lg);
    statusRow->setSpacing(Space::lg);
    statusRow->addWidget(new ImportGlyph(look.glyph, 28, statusColour));
    auto *statusTexts = new QVBoxLayout;
    statusTexts->setSpacing(Space::xxs);
    statusTexts->addWidget(importLabel(look.text, 15, QFont::DemiBold, tokens.neutralTextColor()));
    const qint64 shown = _controller->task() && _controller->task()->id == task.id ? _controller->shownElapsedMs(task)
                                                                                  : task.elapsedMs;
    _elapsed = importLabel(DesktopImportProgressController::formatElapsedTime(shown), 12, QFont::Normal,
                           tokens.neutralMutedColor());
    _elapsed->setObjectName(QStringLiteral("importElapsed"));
    statusTexts->addWidget(_elapsed);
    statusRow->addLayout(statusTexts, 1);
    if (!task.isEnded()) {
        auto *ring = new ProgressRing;
        ring->setFixedSize(22, 22);
        statusRow->addWidget(ring);
    }
    column->addWidget(status);

    // Statistics.
    column->addWidget(importLabel(texts::kStatistics, 15, QFont::DemiBold, tokens.neutralTextColor()));
    auto *stats = new QHBoxLayout;
    stats->setSpacing(Space::lg);
    const std::tuple<QString, qint64, QString, QColor> counters[] = {
        {QStringLiteral("check_circle"), task.current, texts::kImported, successColor()},
        {QStringLiteral("error"), task.failed, texts::kFailed, tokens.errorColor()},
        {QStringLiteral("pending"), task.total - task.current, texts::kRemaining, tokens.neutralMutedColor()}};
    for (const auto &[glyph, value, label, colour] : counters) {
        auto *cell = new ImportBox({tokens.neutralSurfaceSoftColor(), tokens.neutralLineColor(0.06), DesktopLayoutTokens::Radius::xl});
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(Space::lg, Space::lg, Space::lg, Space::lg);
        cellColumn->setSpacing(Space::xs);
        cellColumn->addWidget(new ImportGlyph(glyph, 22, colour), 0, Qt::AlignHCenter);
        cellColumn->addWidget(importLabel(QString::number(value), 22, QFont::Bold, colour), 0, Qt::AlignHCenter);
        cellColumn->addWidget(importLabel(label, 12, QFont::Normal, tokens.neutralMutedColor()), 0, Qt::AlignHCenter);
        stats->addWidget(cell, 1);
    }
    column->addLayout(stats);

    // Log panel.
    auto *logHeader = new QHBoxLayout;
    logHeader->addWidget(importLabel(texts::kImportLog, 15, QFont::DemiBold, tokens.neutralTextColor()), 1);
    const bool open = _controller->showLogs();
    auto *toggle = new DesktopIconButton(open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 20,
                                         tokens.iconButtonStyle(), open ? texts::kHideLogs : texts::kShowLogs);
    toggle->setObjectName(QStringLiteral("importLogToggle"));
    connect(toggle, &QAbstractButton::clicked, this, [this] { _controller->toggleLogs(); });
    logHeader->addWidget(toggle);
    column->addLayout(logHeader);
    if (open) {
        auto *divider = new ImportBox({tokens.neutralLineColor(0.10), QColor(Qt::transparent), 0});
        divider->setFixedHeight(1);
        divider->setObjectName(QStringLiteral("importLogDivider"));
        column->addWidget(divider);
        if (task.logs.isEmpty()) {
            auto *empty = importLabel(texts::kNoLogs, 13, QFont::Normal, tokens.neutralMutedColor());
            empty->setAlignment(Qt::AlignCenter);
            empty->setFixedHeight(80);
            column->addWidget(empty);
        } else {
            auto *list = new QScrollArea;
            list->setObjectName(QStringLiteral("importLogList"));
            list->setFixedHeight(200);
            list->setFrameShape(QFrame::NoFrame);
            list->setWidgetResizable(true);
            list->viewport()->setAutoFillBackground(false);
            auto *lines = new QWidget;
            lines->setAutoFillBackground(false);
            auto *linesColumn = new QVBoxLayout(lines);
            linesColumn->setContentsMargins(0, 0, Space::md, 0);
            linesColumn->setSpacing(Space::xs);
            for (const auto &log : task.logs) {
                const QColor colour = log.level == ImportLogLevel::warning ? warningColor()
                    : log.level == ImportLogLevel::error                   ? tokens.errorColor()
                    : log.level == ImportLogLevel::success                 ? successColor()
                                                                           : tokens.neutralTextColor();
                const QString glyph = log.level == ImportLogLevel::warning ? QStringLiteral("warning")
                    : log.level == ImportLogLevel::error                   ? QStringLiteral("error")
                    : log.level == ImportLogLevel::success                 ? QStringLiteral("check_circle")
                                                                           : QStringLiteral("info");
                auto *line = new QHBoxLayout;
                line->setSpacing(Space::sm);
                line->addWidget(new ImportGlyph(glyph, 16, colour));
                auto *text = importLabel(log.message, 12, QFont::Normal, colour);
                text->setTextInteractionFlags(Qt::TextSelectableByMouse);
                line->addWidget(text, 1);
                linesColumn->addLayout(line);
            }
            linesColumn->addStretch();
            list->setWidget(lines);
            lines->setAutoFillBackground(false);
            QMetaObject::invokeMethod(list, [list] { list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum()); },
                                      Qt::QueuedConnection);
            column->addWidget(list);
        }
    }

    if (_controller->isCompleted()) {
        _finish = new StyledPushButton(texts::kFinish, tokens.primaryButtonStyle());
        _finish->setAccessibleName(texts::kFinish);
        _finish->setObjectName(QStringLiteral("importFinishButton"));
        connect(_finish, &QPushButton::clicked, this, &DesktopImportProgressPage::finish);
        column->addWidget(_finish);
    }
    column->addStretch();
    return content;
}

} // namespace tavrio
