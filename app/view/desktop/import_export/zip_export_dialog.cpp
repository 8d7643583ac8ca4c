#include "app/view/desktop/import_export/zip_export_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/view/desktop/import_export/zip_dialog_parts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tavrio {

namespace {

QColor typeColour(int type)
{
    const auto &tokens = DesktopLayoutTokens::current();
    switch (type) {
    case 0: return tokens.blueColor();
    case 1: return tokens.primaryColor();
    case 2: return tokens.amberColor();
    case 3: return tokens.violetColor();
    default: return tokens.primaryStrongColor();
    }
}

} // namespace

ZipExportDialog::ZipExportDialog(QWidget *parent) : QWidget(parent), _controller(new ZipExportController(this))
{
    setObjectName(QStringLiteral("zipExportDialog"));
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _message = importLabel(QString(), 13, QFont::Normal, tokens.errorColor());
    _message->setWordWrap(true);
    _message->setMaximumHeight(40);
    column->addWidget(_message);
    _content = new QVBoxLayout;
    _content->setSpacing(10);
    column->addLayout(_content, 1);
    auto *actions = new QWidget;
    _actions = new QHBoxLayout(actions);
    _actions->setContentsMargins(0, 0, 0, 0);
    _actions->setSpacing(12);
    _actions->addStretch(1);
    actions->setMinimumWidth(600);

    _frame = zipDialogFrame(this, body, actions, QStringLiteral("导出 ZIP"), QStringLiteral("folder_zip"), {720, 700},
                            QStringLiteral("关闭"), [this] { Q_EMIT closeRequested(); });
    connect(_controller, &ZipExportController::changed, this, &ZipExportDialog::refresh);
    refresh();
    _controller->loadDataStats();
}

QToolButton *ZipExportDialog::closeButton() const
{
    return _frame->closeButton();
}

void ZipExportDialog::refresh()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    _message->setVisible(!c.message.isEmpty() && !c.exporting);
    _message->setText(c.message);
    const bool good = c.complete && c.result && c.result->isSuccess;
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, good ? tokens.primaryStrongColor() : tokens.errorColor());
    _message->setPalette(palette);
    if (closeButton())
        closeButton()->setVisible(!c.exporting);

    // Every control is made again: the keys go on to the new one of the same name.
    QWidget *had = QApplication::focusWidget();
    const QString keep = had && isAncestorOf(had) ? had->accessibleName() : QString();
    clearZipLayout(_content);
    clearZipLayout(_actions);
    _actions->addStretch(1);
    if (c.exporting)
        buildProgress(_content);
    else if (c.complete)
        buildResult(_content);
    else
        buildSelection(_content);

    if (c.complete) {
        auto *close = zipButton(QStringLiteral("关闭"), true);
        connect(close, &QPushButton::clicked, this, &ZipExportDialog::closeRequested);
        _actions->addWidget(close);
    } else if (!c.exporting) {
        auto *start = zipButton(QStringLiteral("导出"), true);
        start->setEnabled(c.statistics && c.canExport());
        connect(start, &QPushButton::clicked, this, [this] { _controller->selectPathAndExport(this); });
        _actions->addWidget(start);
    }
    if (!keep.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<ZipExportDialog>(this), keep] {
            if (!self)
                return;
            for (QWidget *w : self->findChildren<QWidget *>())
                if (w->accessibleName() == keep && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                    w->setFocus(Qt::OtherFocusReason);
                    return;
                }
            },
            Qt::QueuedConnection);
}

void ZipExportDialog::buildSelection(QVBoxLayout *column)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    column->addWidget(zipPanel(QStringLiteral("info"), QString(),
                               {QStringLiteral("选择要导出的数据类型。数据将以 ZIP 格式导出，可用于备份或数据迁移。")},
                               tokens.primaryColor()));
    const auto section = [&](const QString &title, const QString &subtitle) {
        column->addWidget(importLabel(title, 14, QFont::DemiBold, tokens.neutralTextColor()));
        column->addWidget(importLabel(subtitle, 12, QFont::Normal, tokens.neutralMutedColor()));
    };
    section(QStringLiteral("数据类型"), QStringLiteral("选择需要打包进 ZIP 的内容"));
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const int columns = 3;
    QStringList chips;
    for (int i = 0; i < int(zipExportTypes().size()); ++i) {
        const auto &type = zipExportTypes()[size_t(i)];
        const QString label = QString::fromUtf8(type.label);
        const qint64 count = c.countOf(i);
        const bool active = count > 0;
        const bool on = active && c.isIncluded(i);
        const QColor colour = typeColour(i);
        QColor fill = on ? colour : tokens.neutralSurfaceRaisedColor();
        fill.setAlphaF(on ? 0.13 : 1.0);
        QColor outline = on ? colour : tokens.neutralLineColor(0.12);
        if (on)
            outline.setAlphaF(0.48);
        auto *card = new ImportBox({fill, outline, 10});
        card->setFixedHeight(96);
        card->setMinimumWidth(190);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 10, 12, 10);
        auto *top = new QHBoxLayout;
        top->addWidget(
            new ImportGlyph(QString::fromLatin1(type.glyph), 20, active ? colour : tokens.neutralFaintColor()));
        top->addStretch(1);
        auto *box = new QCheckBox(label);
        box->setAccessibleName(label);
        box->setChecked(on);
        box->setEnabled(active);
        connect(box, &QCheckBox::toggled, this, [this, i](bool v) { _controller->toggle(i, v); });
        top->addWidget(box);
        cardColumn->addLayout(top);
        cardColumn->addStretch(1);
        auto *number = importLabel(QString::number(count), 22, QFont::Bold,
                                   active ? tokens.neutralTextColor() : tokens.neutralFaintColor());
        number->setAccessibleName(label + QStringLiteral(": ") + QString::number(count));
        cardColumn->addWidget(number);
        grid->addWidget(card, i / columns, i % columns);
        if (on)
            chips << label + QStringLiteral(": ") + QString::number(count);
    }
    column->addLayout(grid);
    section(QStringLiteral("导出内容"), QStringLiteral("当前已选择的数据范围"));
    column->addWidget(zipPanel(
        QString(), QString(),
        {chips.isEmpty() || !c.statistics ? QStringLiteral("未选择任何数据") : chips.join(QStringLiteral("    "))},
        tokens.primaryColor()));
    column->addStretch(1);
}

void ZipExportDialog::buildProgress(QVBoxLayout *column)
{
    auto *cancel = addZipProgress(column, 88, _controller->progress, _controller->message, QStringLiteral("取消导出"));
    connect(cancel, &QPushButton::clicked, this, [this] { _controller->cancelExport(); });
}

void ZipExportDialog::buildResult(QVBoxLayout *column)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    const bool good = c.result && c.result->isSuccess;
    const QColor state = good ? tokens.primaryStrongColor() : tokens.errorColor();
    column->addSpacing(40);
    auto *text = addZipOutcome(column, good, state, false, c.message, QFont::Bold);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (c.resultTooLargeToImport()) {
        auto *warning = importLabel(QStringLiteral("注意：文件超过100MB，无法再通过导入ZIP导入"), 13, QFont::Normal,
                                    tokens.errorColor());
        warning->setAlignment(Qt::AlignCenter);
        column->addWidget(warning);
    }
    // The manifest's counts: what the archive holds, as its import reads it.
    if (good && c.result->stats.isNotEmpty()) {
        QStringList lines;
        const ZipDataStats &stats = c.result->stats;
        const qint64 counts[] = {stats.noteCount, stats.taskCount, stats.docCount, stats.linkCount, stats.fileCount};
        for (int i = 0; i < 5; ++i)
            if (counts[i] > 0)
                lines << QString::fromUtf8(zipExportTypes()[size_t(i)].label) + QStringLiteral("  ")
                             + QString::number(counts[i]);
        auto *panel = zipPanel(QStringLiteral("bar_chart"), QStringLiteral("导出统计"), lines, state);
        panel->setMinimumWidth(320);
        panel->setMaximumWidth(520);
        column->addWidget(panel, 0, Qt::AlignHCenter);
    }
    if (good && !c.result->skipped.isEmpty()) {
        auto *skipped = zipSkippedPanel(QStringLiteral("已跳过 %1 项").arg(c.result->skipped.size()),
                                        c.result->skipped);
        skipped->setMinimumWidth(320);
        skipped->setMaximumWidth(520);
        column->addWidget(skipped, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QCoro::Task<void> ZipExportDialog::show(QWidget *context)
{
    auto *dialog = new ZipExportDialog;
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog, false);
    // Escape closes only while no export runs.
    host->installEventFilter(new ZipEscapeFilter(
        [host, dialog] {
        if (host && !dialog->controller().exporting)
            host->dismiss();
        },
        host));
    connect(dialog, &ZipExportDialog::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
}

} // namespace tavrio
