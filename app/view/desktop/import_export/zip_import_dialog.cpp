#include "app/view/desktop/import_export/zip_import_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/view/desktop/import_export/zip_dialog_parts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tavrio {

ZipImportDialog::ZipImportDialog(QWidget *parent) : QWidget(parent), _controller(new ZipImportController(this))
{
    setObjectName(QStringLiteral("zipImportDialog"));
    setFocusPolicy(Qt::StrongFocus);
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _message = importLabel(QString(), 13, QFont::Normal, tokens.neutralMutedColor());
    _message->setWordWrap(true);
    column->addWidget(_message);
    auto *stepsHolder = new QVBoxLayout;
    column->addLayout(stepsHolder);
    _content = new QVBoxLayout;
    _content->setSpacing(10);
    column->addLayout(_content, 1);
    auto *actions = new QWidget;
    _actions = new QHBoxLayout(actions);
    _actions->setContentsMargins(0, 0, 0, 0);
    _actions->setSpacing(12);
    actions->setMinimumWidth(520);

    _frame = zipDialogFrame(this, body, actions, QStringLiteral("导入ZIP"), QStringLiteral("upload"), {600, 640},
                            QStringLiteral("关闭 (ESC)"), [this] { Q_EMIT closeRequested(); });
    _steps = new QWidget;
    new QVBoxLayout(_steps);
    _steps->layout()->setContentsMargins(0, 0, 0, 0);
    stepsHolder->addWidget(_steps);
    connect(_controller, &ZipImportController::changed, this, &ZipImportDialog::refresh);
    refresh();
}

QToolButton *ZipImportDialog::closeButton() const
{
    return _frame->closeButton();
}

void ZipImportDialog::escape()
{
    if (_controller->step == ImportStep::selectFile)
        Q_EMIT closeRequested();
    else if (_controller->step == ImportStep::confirm)
        _controller->previousStep();
}

void ZipImportDialog::refresh()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    const bool good = c.step == ImportStep::complete && c.result && c.result->isSuccess;
    _message->setVisible(!c.message.isEmpty() && c.step != ImportStep::progress);
    _message->setText(c.message);
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, good ? tokens.primaryStrongColor() : tokens.neutralMutedColor());
    _message->setPalette(palette);
    if (closeButton())
        closeButton()->setVisible(!c.importing && c.step != ImportStep::complete);

    clearZipLayout(_steps->layout());
    _steps->setVisible(c.step != ImportStep::selectFile);
    if (c.step != ImportStep::selectFile) {
        const int current = c.step == ImportStep::confirm ? 1 : 2;
        _steps->layout()->addWidget(new ZipStepIndicator(
            {QStringLiteral("选择文件"), QStringLiteral("确认"), QStringLiteral("导入")}, current));
    }
    clearZipLayout(_content);
    clearZipLayout(_actions);
    _actions->addStretch(1);
    switch (c.step) {
    case ImportStep::selectFile: {
        buildSelect(_content);
        auto *cancel = zipButton(QStringLiteral("取消"), false);
        connect(cancel, &QPushButton::clicked, this, &ZipImportDialog::closeRequested);
        _actions->addWidget(cancel);
        break;
    }
    case ImportStep::confirm: {
        buildConfirm(_content);
        auto *back = zipButton(QStringLiteral("上一步"), false);
        connect(back, &QPushButton::clicked, this, [this] { _controller->previousStep(); });
        auto *start = zipButton(QStringLiteral("开始导入"), true);
        connect(start, &QPushButton::clicked, this, [this] { _controller->startImport(); });
        _actions->addWidget(back);
        _actions->addWidget(start);
        break;
    }
    case ImportStep::progress: buildProgress(_content); break;
    case ImportStep::complete: {
        buildComplete(_content);
        auto *done = zipButton(QStringLiteral("完成"), true);
        connect(done, &QPushButton::clicked, this, &ZipImportDialog::closeRequested);
        _actions->addWidget(done);
        break;
    }
    }
    setFocus(Qt::OtherFocusReason);
}

void ZipImportDialog::buildSelect(QVBoxLayout *column)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    column->addWidget(zipPanel(QStringLiteral("info"), QString(),
                               {QStringLiteral("选择之前导出的ZIP文件。导入时请确保数据格式兼容。")},
                               tokens.primaryColor()));
    auto *choose = zipButton(QStringLiteral("选择ZIP文件"), true);
    connect(choose, &QPushButton::clicked, this, [this] { _controller->selectZipFile(this); });
    column->addWidget(choose, 0, Qt::AlignHCenter);
    if (c.selectionError)
        column->addWidget(zipPanel(QStringLiteral("error"), QString(), {*c.selectionError}, tokens.errorColor()));
    column->addStretch(1);
}

void ZipImportDialog::buildConfirm(QVBoxLayout *column)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    if (c.manifest) {
        column->addWidget(zipPanel(QString(), QStringLiteral("📦 文件信息"),
                                   {QStringLiteral("导出版本：") + c.manifest->version,
                                    QStringLiteral("导出时间：") + c.manifest->getExportTimeString(),
                                    QStringLiteral("应用版本：") + c.manifest->appVersion},
                                   tokens.primaryColor()));
        column->addWidget(
            zipPanel(QString(), QStringLiteral("📊 数据统计"), {c.getDataStatsSummary()}, tokens.primaryColor()));
        column->addWidget(
            zipPanel(QString(), QStringLiteral("ℹ️ 导入说明"),
                     {QStringLiteral("导入时将自动合并数据："), QStringLiteral("• 新增数据将直接创建"),
                      QStringLiteral("• 已有数据将更新为最新版本"), QStringLiteral("• 通过mergeRows实现智能合并")},
                     tokens.primaryColor()));
    }
    column->addWidget(zipPanel(QStringLiteral("warning"), QString(), {QStringLiteral("导入过程中请勿关闭应用")},
                               tokens.errorColor()));
}

void ZipImportDialog::buildProgress(QVBoxLayout *column)
{
    auto *cancel = addZipProgress(column, 80, _controller->progress, _controller->message, QStringLiteral("取消导入"));
    connect(cancel, &QPushButton::clicked, this, [this] { _controller->cancelImport(); });
}

void ZipImportDialog::buildComplete(QVBoxLayout *column)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &c = *_controller;
    const bool good = c.result && c.result->isSuccess;
    const QColor state = good ? tokens.primaryStrongColor() : tokens.errorColor();
    column->addSpacing(24);
    addZipOutcome(column, good, state, true, c.message, QFont::DemiBold);
    if (good && (c.result->stats.isNotEmpty() || !c.result->skipped.isEmpty()))
        column->addWidget(zipPanel(QString(), QStringLiteral("导入统计"), {c.getImportResultSummary()}, state));
    if (good && !c.result->skipped.isEmpty())
        column->addWidget(
            zipSkippedPanel(QStringLiteral("已跳过 %1 项").arg(c.result->skipped.size()), c.getSkippedLines()), 1);
    column->addStretch(1);
}

QCoro::Task<void> ZipImportDialog::show(QWidget *context)
{
    auto *dialog = new ZipImportDialog;
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog, false);
    host->installEventFilter(new ZipEscapeFilter([dialog] { dialog->escape(); }, host));
    connect(dialog, &ZipImportDialog::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
}

} // namespace tavrio
