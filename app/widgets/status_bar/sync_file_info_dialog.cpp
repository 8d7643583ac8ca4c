#include "app/widgets/status_bar/sync_file_info_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/sync_task_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

QLabel *cell(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A long name, path or type wraps instead of running past the dialog's edge.
    label->setWordWrap(true);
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

// A long path or type may break after its separators: a narrow dialog (a
// phone's) has no room for "application/vnd.openxmlformats-officedocument" on
// one line, and a label breaks only between words. A short one is left as it is.
QString breakable(const QString &text)
{
    constexpr int kLongWord = 24;
    if (text.size() <= kLongWord)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        out += c;
        if (c == u'/' || c == u'.' || c == u'-' || c == u'_')
            out += QChar(0x200B);
    }
    return out;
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
    // Rows of boxes rather than a grid: a grid gives a wrapped value the height
    // of a wider column than it lays the value out in, and cuts its last line.
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto addRow = [&](const QString &label, QLabel *value, QWidget *extra = nullptr) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        auto *name = cell(label, content);
        name->setFixedWidth(70);
        line->addWidget(name, 0, Qt::AlignTop);
        line->addWidget(cell(QStringLiteral(": "), content), 0, Qt::AlignTop);
        line->addWidget(value, 1);
        if (extra)
            line->addWidget(extra, 0, Qt::AlignTop);
        rows->addLayout(line);
    };
    addRow(QStringLiteral("文件名"), cell(present(info.name) ? *info.name : QStringLiteral("未知"), content));
    addRow(QStringLiteral("文件大小"), cell(formatSyncFileSize(info.size), content));
    if (present(info.path)) {
        auto *path = cell(breakable(*info.path), content);
        path->setWordWrap(true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Three lines at most, as the path lays out: a Chinese folder name takes
        // its fallback font's taller line, which the label's own font knows nothing of.
        QTextLayout probe(QStringLiteral("路径 path"), path->font());
        probe.beginLayout();
        const QTextLine line = probe.createLine();
        probe.endLayout();
        path->setMaximumHeight(int(std::ceil(std::max(line.height(), qreal(path->fontMetrics().lineSpacing())) * 3)));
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
        addRow(QStringLiteral("类型"), cell(breakable(*info.mimeType), content));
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
