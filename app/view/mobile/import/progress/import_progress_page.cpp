/*
 * Shows an import task as four cards, for progress, logs, current status and totals, with a button
 * to leave once the task has ended. build creates the widgets and keeps pointers to the changing
 * ones; rebuild reads the controller's shown task and writes its values into them. The log list is
 * the costly part, so rebuildLogs recreates it only when the task or the number of lines changes.
 * With no task at the coordinator, a spinner page takes the place of the cards.
 */
#include "app/view/mobile/import/progress/import_progress_page.h"

#include "app/utils/relative_time_format.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tavrio {

namespace {

// Picks the colour for both the glyph and the text of a log line. Info leaves the switch and
// shares the plain text colour with a value outside the enum.
MobileRole levelColour(ImportLogLevel level)
{
    switch (level) {
    case ImportLogLevel::info: break;
    case ImportLogLevel::warning: return MobileRole(&MobileKitStyle::orange);
    case ImportLogLevel::error: return MobileRole(&MobileKitStyle::error);
    case ImportLogLevel::success: return MobileRole(&MobileKitStyle::green);
    }
    return MobileRole(&MobileKitStyle::onSurface);
}

// Handles the levels as levelColour does, with info as the fallback; a new level needs a case in
// both.
QString levelIcon(ImportLogLevel level)
{
    switch (level) {
    case ImportLogLevel::info: break;
    case ImportLogLevel::warning: return QStringLiteral("warning");
    case ImportLogLevel::error: return QStringLiteral("error");
    case ImportLogLevel::success: return QStringLiteral("check_circle");
    }
    return QStringLiteral("info");
}

// A Material icon painted at a fixed size in a colour role.
class GlyphLabel final : public QWidget
{
public:
    GlyphLabel(QString icon, MobileRole colour, int size, QWidget *parent = nullptr)
        : QWidget(parent), _icon(std::move(icon)), _colour(colour), _size(size)
    {
        // Two pixels larger than the glyph each way, so a size of 16 gives an 18 by 18 widget.
        setFixedSize(size + 2, size + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The role is resolved on each paint, so a repaint is enough to pick up changed colours.
        MobileKitStyle::drawIcon(p, rect(), _icon, _size, _colour.resolve());
    }

private:
    QString _icon;
    MobileRole _colour;
    int _size;
};

// A one-pixel line across the width it is given, with its colour looked up on each paint.
class Divider final : public QWidget
{
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), MobileKitStyle::current().outlineVariant);
    }
};

MobileText *titleText(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(15, QFont::DemiBold), MobileRole(&MobileKitStyle::onSurface), 1);
}

QWidget *card(QWidget *child)
{
    MobileSurfaceCard::Options options;
    options.padding = QMargins(16, 14, 16, 14);
    return new MobileSurfaceCard(child, options);
}

// Wraps a layout in a widget, so that it can go into a card or another layout. The box takes
// ownership of the layout, which must not belong to a widget already.
QWidget *plainBox(QBoxLayout *layout)
{
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    box->setLayout(layout);
    // Qt's default margins would otherwise add to the padding of the surrounding card.
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

} // namespace

ImportProgressBar::ImportProgressBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(8);
    // Takes all the width it can get but keeps the height of 8, on which the corner radius of 4 in
    // paintEvent relies for its round ends.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImportProgressBar::setValue(double value)
{
    // Infinity and NaN become 0, since clamp would let NaN through to the width calculation.
    // Finite values are limited to the range: 1.2 becomes 1 and -0.5 becomes 0.
    _value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    update();
}

void ImportProgressBar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF all(rect());
    // The pale track goes down first over the whole width, and the filled part is painted on top
    // of it.
    p.setBrush(MobileKitStyle::withOpacity(k.primary, 0.15));
    p.drawRoundedRect(all, 4, 4);
    if (_value > 0) {
        p.setBrush(k.primary);
        // At a width of 300 and a value of 0.25 the filled part is 75 px wide.
        p.drawRoundedRect(QRectF(all.left(), all.top(), all.width() * _value, all.height()), 4, 4);
    }
}

ImportProgressPage::ImportProgressPage(ImportProgressController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("importProgressPage"));
    setAccessibleName(kTitle);
    initialize();
}

QString ImportProgressPage::statusText(ImportStatus status)
{
    switch (status) {
    case ImportStatus::preparing: return QStringLiteral("准备中...");
    case ImportStatus::downloading: return QStringLiteral("正在下载数据...");
    case ImportStatus::processing: return QStringLiteral("正在处理数据...");
    case ImportStatus::uploading: return QStringLiteral("正在上传数据...");
    case ImportStatus::completed: return QStringLiteral("导入完成");
    case ImportStatus::failed: return QStringLiteral("导入失败");
    case ImportStatus::cancelled: return QStringLiteral("已取消");
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

// Names the glyph for the status badge. It covers the same seven statuses as statusText, and a new
// status needs a case in both.
QString ImportProgressPage::statusIcon(ImportStatus status)
{
    switch (status) {
    case ImportStatus::preparing: return QStringLiteral("hourglass_empty");
    case ImportStatus::downloading: return QStringLiteral("file_download");
    case ImportStatus::processing: return QStringLiteral("settings");
    case ImportStatus::uploading: return QStringLiteral("file_upload");
    case ImportStatus::completed: return QStringLiteral("check_circle");
    case ImportStatus::failed: return QStringLiteral("error");
    case ImportStatus::cancelled: return QStringLiteral("cancel");
    }
    return {};
}

// Lists the running phases by name, so a status added later counts as not running until it is put
// here. It controls the small spinner; the buttons for leaving depend on the task's isEnded
// instead.
bool ImportProgressPage::isInProgress(ImportStatus status)
{
    return status == ImportStatus::preparing || status == ImportStatus::downloading
           || status == ImportStatus::processing || status == ImportStatus::uploading;
}

bool ImportProgressPage::showsSpinner() const
{
    // Index 0 is the spinner page added first in build; before build the answer is false.
    return _stack && _stack->currentIndex() == 0;
}

QStringList ImportProgressPage::logLines() const
{
    QStringList lines;
    if (!_logScroll || !_logScroll->widget())
        return lines;
    // Reads the lines back from the built rows. The glyphs are not MobileText, so each row
    // contributes its message alone.
    for (MobileText *text : _logScroll->widget()->findChildren<MobileText *>())
        lines << text->text();
    return lines;
}

QWidget *ImportProgressPage::buildProgressSection()
{
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(titleText(kTitle), 1);
    // The starting value stands until rebuild has a task to show.
    _percent = new MobileText(QStringLiteral("0%"), MobileKitStyle::font(15, QFont::Bold),
                              MobileRole(&MobileKitStyle::primary), 1);
    _percent->setAlignment(Qt::AlignRight);
    head->addWidget(_percent);
    column->addLayout(head);
    _bar = new ImportProgressBar;
    column->addWidget(_bar);
    _count = new MobileText({}, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurfaceVariant), 1);
    column->addWidget(_count);
    return card(plainBox(column));
}

QWidget *ImportProgressPage::buildLogsSection()
{
    // Held weakly, so a click that comes after the controller is gone does nothing.
    QPointer<ImportProgressController> guard(controller());
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(titleText(QStringLiteral("导入日志")), 1, Qt::AlignVCenter);
    // Starts with the look for open logs, which matches the controller's initial state; rebuild
    // sets it again from showsLogs.
    _logToggle = new MobileIconButton(QStringLiteral("expand_less"), QStringLiteral("收起日志"));
    connect(_logToggle, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->toggleLogs();
    });
    head->addWidget(_logToggle);
    column->addLayout(head);
    _divider = new Divider;
    column->addWidget(_divider);
    _logBox = new QWidget;
    _logBox->setAutoFillBackground(false);
    // The fixed height keeps a growing log scrolling inside its box instead of pushing the
    // sections below it down the page.
    _logBox->setFixedHeight(200);
    auto *boxLayout = new QVBoxLayout(_logBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Index 0 is the notice for no logs and index 1 the scrolling list; rebuildLogs switches by
    // these numbers.
    _logStack = new QStackedWidget;
    auto *empty = new MobileText(kNoLogs, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurfaceVariant), 1);
    empty->setAlignment(Qt::AlignCenter);
    auto *emptyBox = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(empty);
    emptyLayout->addStretch(1);
    _logStack->addWidget(emptyBox);
    _logScroll = new QScrollArea;
    _logScroll->setFrameShape(QFrame::NoFrame);
    _logScroll->setWidgetResizable(true);
    _logScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _logScroll->viewport()->setAutoFillBackground(false);
    _logStack->addWidget(_logScroll);
    boxLayout->addWidget(_logStack);
    column->addWidget(_logBox);
    return card(plainBox(column));
}

QWidget *ImportProgressPage::buildCurrentTaskSection()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    MobileIconBox::Options badge;
    // A starting icon for the badge, replaced by the real status in rebuild.
    badge.icon = statusIcon(ImportStatus::preparing);
    badge.size = 44;
    badge.iconSize = 24;
    _statusBadge = new MobileIconBox(badge);
    row->addWidget(_statusBadge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    _status = new MobileText({}, MobileKitStyle::font(15, QFont::DemiBold), MobileRole(&MobileKitStyle::onSurface), 1);
    texts->addWidget(_status);
    _elapsed = new MobileText({}, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurfaceVariant), 1);
    texts->addWidget(_elapsed);
    // The stretch gives the texts the free width and keeps the spinner at the right edge.
    row->addLayout(texts, 1);
    _running = new MobileSpinner(18);
    row->addWidget(_running);
    return card(plainBox(row));
}

QWidget *ImportProgressPage::buildStatsSection()
{
    auto *column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(titleText(QStringLiteral("统计信息")));
    auto *row = new QHBoxLayout;
    // Builds one column of glyph, number and caption, and returns the number label so that rebuild
    // can update it. It captures row by reference and must not outlive this method.
    auto item = [&row](const QString &icon, MobileRole colour, const QString &label) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(new GlyphLabel(icon, colour, 32), 0, Qt::AlignHCenter);
        auto *number = new MobileText(QStringLiteral("0"), MobileKitStyle::font(22, QFont::Bold),
                                      MobileRole(&MobileKitStyle::onSurface), 1);
        number->setAlignment(Qt::AlignHCenter);
        box->addWidget(number);
        auto *caption = new MobileText(label, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurfaceVariant),
                                       1);
        caption->setAlignment(Qt::AlignHCenter);
        box->addWidget(caption);
        // Equal stretch gives the two columns the same share of the width.
        row->addWidget(plainBox(box), 1);
        return number;
    };
    _imported = item(QStringLiteral("check_circle"), MobileRole(&MobileKitStyle::green), QStringLiteral("已导入"));
    _failed = item(QStringLiteral("error"), MobileRole(&MobileKitStyle::error), QStringLiteral("失败"));
    column->addLayout(row);
    return card(plainBox(column));
}

void ImportProgressPage::build()
{
    QPointer<ImportProgressController> guard(controller());
    // The spinner must be added first and the cards second, as rebuild and showsSpinner go by
    // index.
    _stack = new QStackedWidget;
    auto *loading = new QWidget;
    auto *spin = new QVBoxLayout(loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(loading);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(24);
    column->addWidget(buildProgressSection());
    column->addWidget(buildLogsSection());
    column->addWidget(buildCurrentTaskSection());
    column->addWidget(buildStatsSection());
    // This button sits at the end of the scrolled content, and _barDone below offers the same
    // action among the scaffold's actions, where it can be reached without scrolling.
    _done = new MobileFilledButton(kDone);
    _done->setAccessibleName(kDone);
    connect(_done, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->finish();
    });
    column->addWidget(_done);
    column->addStretch(1);
    scroll->setWidget(content);
    _stack->addWidget(scroll);

    _barDone = new MobileWizardButton({}, kDone, MobileWizardButton::Kind::text);
    _barDone->setAccessibleName(kDone);
    connect(_barDone, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->finish();
    });

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.actions = {_barDone};
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Runs last because rebuild writes to widgets from all the sections and checks _stack alone
    // for null.
    rebuild();
}

void ImportProgressPage::rebuildLogs(const ImportTask &task)
{
    // The timer brings a rebuild every second, and this keeps the list from being recreated each
    // time. Task id and line count stand for the content: going from 5 to 6 lines rebuilds, and so
    // does another task with 5 lines.
    if (task.id == _shownLogTask && int(task.logs.size()) == _shownLogCount)
        return;
    // Has to be read before the list is swapped, while the bar still has its old range. Within 4
    // px counts as the end: with a maximum of 300, 296 does and 295 does not. An empty list has 0
    // for both, so the first lines are scrolled to the end too.
    const bool atEnd = _logScroll->verticalScrollBar()->value() >= _logScroll->verticalScrollBar()->maximum() - 4;
    // Recorded before the check for empty logs, so an empty task is also remembered and not
    // handled again on the next tick.
    _shownLogTask = task.id;
    _shownLogCount = int(task.logs.size());
    if (task.logs.isEmpty()) {
        _logStack->setCurrentIndex(0);
        return;
    }
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(6);
    for (const ImportLog &log : task.logs) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Kept at the top so that the glyph stays level with the first line of a message that
        // wraps.
        row->addWidget(new GlyphLabel(levelIcon(log.level), levelColour(log.level), 16), 0, Qt::AlignTop);
        row->addWidget(new MobileText(log.message, MobileKitStyle::font(13), levelColour(log.level), 0), 1);
        lines->addLayout(row);
    }
    // Keeps a short log at the top of the box instead of spreading its rows over the height.
    lines->addStretch(1);
    // setWidget would delete the previous list at once. Taking it out first passes ownership here,
    // and deleteLater then removes it when control is back in the event loop.
    QWidget *old = _logScroll->takeWidget();
    _logScroll->setWidget(list);
    if (old)
        old->deleteLater();
    _logStack->setCurrentIndex(1);
    // New lines stay in view unless the user scrolled up to read.
    if (atEnd)
        QMetaObject::invokeMethod(
            _logScroll,
            [scroll = QPointer<QScrollArea>(_logScroll)] {
            // Queued because the bar's maximum covers the new lines only after the list has been
            // laid out. The scroll area may be gone by then, hence the QPointer.
            if (scroll)
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            },
            Qt::QueuedConnection);
}

void ImportProgressPage::rebuild()
{
    if (!_stack)
        return;
    ImportProgressController *c = controller();
    const std::optional<ImportTask> task = c->shownTask();
    // Without a task nothing counts as finished.
    const bool finished = task && task->isEnded();
    // Set before the early return below, so the bar button is also hidden while the spinner page
    // shows.
    _barDone->setVisible(finished);
    // This is the state when the coordinator has no current task; the cards keep their old values
    // behind the spinner.
    if (!task) {
        _stack->setCurrentIndex(0);
        return;
    }
    _stack->setCurrentIndex(1);
    _percent->setText(QString::number(task->progressPercent()) + QLatin1Char('%'));
    _bar->setValue(task->progress);
    // With 12 of 40 done this reads "正在导入 12/40".
    _count->setText(QStringLiteral("正在导入 ") + QString::number(task->current) + QLatin1Char('/')
                    + QString::number(task->total));

    const bool open = c->showsLogs();
    // The name and tooltip say what a tap will do, so open logs offer to collapse.
    _logToggle->setAccessibleName(open ? QStringLiteral("收起日志") : QStringLiteral("展开日志"));
    _logToggle->setToolTip(_logToggle->accessibleName());
    _logToggle->setIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    _divider->setVisible(open);
    // Collapsing hides the box and keeps its rows, so opening it again needs no new list.
    _logBox->setVisible(open);
    // Called even while the logs are collapsed, so they are up to date when opened.
    rebuildLogs(*task);

    _statusBadge->setIcon(statusIcon(task->status));
    // Completed is green and failed uses the error colour; a cancelled task shares the primary
    // colour with the running phases.
    const MobileRole statusColour = task->status == ImportStatus::completed ? MobileRole(&MobileKitStyle::green)
                                    : task->status == ImportStatus::failed  ? MobileRole(&MobileKitStyle::error)
                                                                            : MobileRole(&MobileKitStyle::primary);
    _statusBadge->setColours(statusColour, std::nullopt);
    _status->setText(statusText(task->status));
    _elapsed->setText(formatElapsed(task->elapsedMs));
    _running->setVisible(isInProgress(task->status));
    _imported->setText(QString::number(task->current));
    _failed->setText(QString::number(task->failed));
    // Follows the same flag as the bar button, so the two appear together when the task ends.
    _done->setVisible(finished);
}

} // namespace tavrio
