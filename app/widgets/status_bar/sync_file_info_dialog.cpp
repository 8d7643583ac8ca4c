#include "app/widgets/status_bar/sync_file_info_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/sync_task_texts.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tavrio {

namespace {

QLabel *cell(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, DesktopLayoutTokens::current().neutralTextColor());
    label->setPalette(p);
    return label;
}

QPushButton *makeCloseAction()
{
    auto *b = new QPushButton(QStringLiteral("关闭"));
    b->setProperty("tavrioVariant", QStringLiteral("filled"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    return b;
}

DesktopDialogFrameOptions frameOptions(QPushButton *close)
{
    DesktopDialogFrameOptions f;
    f.title = QStringLiteral("文件信息");
    f.icon = QStringLiteral("insert_drive_file");
    f.width = 450;
    f.actions = {close};
    return f;
}

bool present(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

SyncFileInfoDialog::SyncFileInfoDialog(const local_store::ZoltFileInfo &info, QWidget *parent)
    : SyncFileInfoDialog(info, new QWidget, makeCloseAction(), parent)
{
}

SyncFileInfoDialog::SyncFileInfoDialog(const local_store::ZoltFileInfo &info, QWidget *content, QPushButton *close,
                                       QWidget *parent)
    : DesktopDialogFrame(content, frameOptions(close), parent), _closeAction(close)
{
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(0);
    grid->setColumnStretch(2, 1);
    int row = 0;
    auto addRow = [&](const QString &label, QLabel *value, QWidget *extra = nullptr) {
        auto *name = cell(label, content);
        name->setFixedWidth(70);
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(cell(QStringLiteral(": "), content), row, 1, Qt::AlignTop);
        grid->addWidget(value, row, 2, Qt::AlignTop);
        if (extra)
            grid->addWidget(extra, row, 3, Qt::AlignTop);
        ++row;
    };
    addRow(QStringLiteral("文件名"), cell(present(info.name) ? *info.name : QStringLiteral("未知"), content));
    addRow(QStringLiteral("文件大小"), cell(formatSyncFileSize(info.size), content));
    if (present(info.path)) {
        auto *path = cell(*info.path, content);
        path->setWordWrap(true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Three lines at most.
        path->setMaximumHeight(path->fontMetrics().lineSpacing() * 3);
        auto *copy = new ChromeIconButton(QStringLiteral("content_copy"), 16,
                                          DesktopLayoutTokens::current().iconButtonStyle(), content);
        copy->setToolTip(QStringLiteral("复制"));
        const QString text = *info.path;
        connect(copy, &QAbstractButton::clicked, this, [this, text] {
            QGuiApplication::clipboard()->setText(text);
            Toast::show(this, QStringLiteral("已复制到剪贴板"));
        });
        _copy = copy;
        addRow(QStringLiteral("路径"), path, copy);
    }
    if (present(info.mimeType))
        addRow(QStringLiteral("类型"), cell(*info.mimeType, content));
    if (present(info.storageType))
        addRow(QStringLiteral("存储位置"), cell(*info.storageType, content));
    connect(close, &QPushButton::clicked, this, &SyncFileInfoDialog::closeClicked);
}

DesktopDialogHost *SyncFileInfoDialog::createHost(QWidget *context, const local_store::ZoltFileInfo &info)
{
    auto *dialog = new SyncFileInfoDialog(info);
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &SyncFileInfoDialog::closeClicked, host, [host] { host->closeWith(true); });
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> SyncFileInfoDialog::show(QWidget *context, local_store::ZoltFileInfo info)
{
    QPointer<DesktopDialogHost> host = createHost(context, info);
    co_await showDesktopDialog(host);
}

} // namespace tavrio
