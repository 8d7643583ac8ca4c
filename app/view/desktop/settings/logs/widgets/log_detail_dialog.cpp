#include "app/view/desktop/settings/logs/widgets/log_detail_dialog.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr auto kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QWidget *tile(const QString &label, QWidget *value)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(label);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, settings_paint::tokens().mutedColor());
    caption->setPalette(palette);
    column->addWidget(caption);
    column->addWidget(value);
    return box;
}

QLabel *selectable(const QString &text, bool mono = false)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(text.left(80));
    if (mono)
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return label;
}

} // namespace

LogDetailDialog::LogDetailDialog(const local_store::SystemLog &row, QWidget *parent) : QWidget(parent)
{
    const QString time = log_level_style::time(row, QString::fromLatin1(kTimeFormat));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *level = new QLabel(log_level_style::detailLabel(row.level));
    QPalette palette = level->palette();
    palette.setColor(QPalette::WindowText, log_level_style::detailColour(row.level, level->palette()));
    level->setPalette(palette);
    QFont bold = level->font();
    bold.setBold(true);
    level->setFont(bold);
    level->setAccessibleName(level->text());
    top->addWidget(tile(QStringLiteral("级别"), level), 1);
    top->addWidget(tile(QStringLiteral("时间"), selectable(time)), 1);
    column->addLayout(top);
    if (row.module)
        column->addWidget(tile(QStringLiteral("模块"), selectable(*row.module)));
    column->addWidget(tile(QStringLiteral("消息"), selectable(row.message)));
    if (row.stackTrace)
        column->addWidget(tile(QStringLiteral("堆栈跟踪"), selectable(*row.stackTrace, true)));
    column->addStretch(1);
}

void LogDetailDialog::show(QWidget *context, const local_store::SystemLog &row)
{
    auto *close = new QPushButton(kClose);
    close->setAccessibleName(kClose);
    DesktopDialogFrameOptions options;
    options.title = kTitle + QStringLiteral("  ")
                    + log_level_style::time(row, QString::fromLatin1(kTimeFormat));
    options.icon = log_level_style::icon(row.level);
    options.actions = {close};
    options.width = 640;
    options.maxContentHeight = 460;
    options.scrollable = true;
    auto *frame = new DesktopDialogFrame(new LogDetailDialog(row), options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, frame);
    QObject::connect(close, &QPushButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host);
}

} // namespace tavrio
