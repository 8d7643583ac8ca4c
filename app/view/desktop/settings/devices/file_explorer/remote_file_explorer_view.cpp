#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/view/desktop/settings/devices/file_explorer/upload_overwrite_question.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_row.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

// Keeps Escape from closing a dialog that waits for the device.
class EscapeSwallower final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

RemoteFileExplorerView::RemoteFileExplorerView(RemoteFileExplorerController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    connect(controller, &RemoteFileExplorerController::messageShown, this,
            [this](const QString &text) { Toast::show(this, text); });
    initialize();
}

QCoro::Task<void> RemoteFileExplorerView::show(QWidget *context, RemoteFileExplorerController *controller)
{
    auto *view = new RemoteFileExplorerView(controller);
    view->setFixedSize(800, 600);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, view);
    co_await showDesktopDialog(host);
}

QString RemoteFileExplorerView::formatSize(qint64 n)
{
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" B");
    if (n < 1048576)
        return QString::number(double(n) / 1024, 'f', 1) + QStringLiteral(" KB");
    if (n >= 1073741824)
        return QString::number(double(n) / 1073741824, 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(n) / 1048576, 'f', 1) + QStringLiteral(" MB");
}

QString RemoteFileExplorerView::fileIcon(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    static const std::vector<std::pair<QStringList, const char *>> table = {
        {{"dart", "js", "ts", "py", "java", "go", "rs", "cpp", "c", "h"}, "code"},
        {{"yaml", "yml", "json", "xml", "toml", "ini", "conf", "cfg"}, "settings"},
        {{"md", "txt", "log", "csv"}, "description"},
        {{"png", "jpg", "jpeg", "gif", "svg", "ico", "webp"}, "image"},
        {{"zip", "tar", "gz", "rar", "7z"}, "folder_zip"},
        {{"mp3", "wav", "flac", "aac"}, "audio_file"},
        {{"mp4", "avi", "mkv", "mov"}, "video_file"},
        {{"pdf"}, "picture_as_pdf"},
        {{"exe", "msi", "dmg", "deb", "apk"}, "install_mobile"},
    };
    for (const auto &[extensions, icon] : table) {
        if (!ext.isEmpty() && extensions.contains(ext))
            return QString::fromLatin1(icon);
    }
    return QStringLiteral("insert_drive_file");
}

QString RemoteFileExplorerView::subtitle(const agent::DirectoryItem &item)
{
    QStringList parts;
    if (!item.isDirectory && item.size)
        parts << formatSize(*item.size);
    if (item.modified) {
        const QDateTime when = QDateTime::fromString(*item.modified, Qt::ISODateWithMs);
        if (when.isValid())
            parts << when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return parts.join(QStringLiteral("  ·  "));
}

void RemoteFileExplorerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    settings_paint::roundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                               settings_paint::tokens().surfaceRaisedColor(), settings_paint::tokens().line(0.1));
}

void RemoteFileExplorerView::build()
{
    const auto &t = settings_paint::tokens();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::xl + 4, Space::xl, Space::xl + 4, Space::xl);
    column->setSpacing(Space::lg);
    _chips = new QLabel;
    column->addWidget(new SettingsSectionTitle(controller()->deviceName() + Texts::suffix, Texts::description,
                                               QStringLiteral("folder_open"), _chips));

    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    _back = new DesktopIconButton(QStringLiteral("arrow_back"), 18, t.iconButtonStyle(), Texts::back);
    connect(_back, &QAbstractButton::clicked, this, [this] { controller()->goBack(); });
    auto *home = new DesktopIconButton(QStringLiteral("home"), 18, t.iconButtonStyle(), Texts::root);
    connect(home, &QAbstractButton::clicked, this, [this] { controller()->listDirectory(QStringLiteral("/")); });
    _path = new QLabel;
    _path->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _path->setMinimumWidth(40);
    auto *refresh = new DesktopIconButton(QStringLiteral("refresh"), 18, t.iconButtonStyle(), Texts::refresh);
    connect(refresh, &QAbstractButton::clicked, this, [this] { controller()->refresh(); });
    _upload = new DesktopIconButton(QStringLiteral("upload_file"), 18, t.iconButtonStyle(), Texts::upload);
    connect(_upload, &QAbstractButton::clicked, this, [this] { handleUpload(); });
    row->addWidget(_back);
    row->addWidget(home);
    row->addWidget(_path, 1);
    row->addWidget(refresh);
    row->addWidget(_upload);
    column->addWidget(new SettingsPanel(bar, {10, 6, 10, 6}));

    _scroll = settingsScrollArea();
    column->addWidget(new SettingsPanel(_scroll, {8, 8, 8, 8}), 1);
    rebuild();
}

void RemoteFileExplorerView::rebuild()
{
    RemoteFileExplorerController *c = controller();
    _back->setEnabled(!c->pathHistory().isEmpty());
    _upload->setEnabled(!c->uploadingFileName());
    _path->setText(c->currentPath());
    _path->setAccessibleName(c->currentPath());
    QStringList chips;
    const auto percent = [](double p) { return QString::number(qRound(p * 100)) + QLatin1Char('%'); };
    if (c->downloadingFileName())
        chips << QStringLiteral("下载: ") + *c->downloadingFileName() + u' ' + percent(c->downloadProgress());
    if (c->uploadingFileName())
        chips << QStringLiteral("上传: ") + *c->uploadingFileName() + u' ' + percent(c->uploadProgress());
    _chips->setText(chips.join(QStringLiteral("   ")));
    fillList();
}

void RemoteFileExplorerView::fillList()
{
    RemoteFileExplorerController *c = controller();
    _rows.clear();
    _errorText = nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(4);
    if (c->isLoading()) {
        auto *ring = new ProgressRing;
        ring->setFixedSize(24, 24);
        column->addStretch(1);
        column->addWidget(ring, 0, Qt::AlignHCenter);
    } else if (c->error()) {
        column->addStretch(1);
        auto *glyph = new QLabel(QStringLiteral("error_outline"));
        glyph->setObjectName(QStringLiteral("errorGlyph"));
        QFont iconFont(desktop_kit::kIconFamily);
        iconFont.setPixelSize(40);
        glyph->setFont(iconFont);
        glyph->setAlignment(Qt::AlignCenter);
        // The glyph is drawing, not text: assistive tools read the message below it.
        glyph->setAccessibleName(QStringLiteral(" "));
        QPalette faint = glyph->palette();
        faint.setColor(QPalette::WindowText, settings_paint::tokens().faintColor());
        glyph->setPalette(faint);
        column->addWidget(glyph, 0, Qt::AlignHCenter);
        _errorText = new QLabel(c->error()->isEmpty() ? Texts::unknownError : *c->error());
        _errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        _errorText->setWordWrap(true);
        _errorText->setAlignment(Qt::AlignCenter);
        QPalette palette = _errorText->palette();
        palette.setColor(QPalette::WindowText, settings_paint::tokens().errorColor());
        _errorText->setPalette(palette);
        column->addWidget(_errorText);
        auto *retry = new QPushButton(Texts::retry);
        retry->setProperty("tavrioVariant", "outlined");
        retry->setAccessibleName(Texts::retry);
        connect(retry, &QPushButton::clicked, this, [this] { controller()->refresh(); });
        column->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (c->items().isEmpty()) {
        column->addWidget(new SettingsEmptyState(QStringLiteral("folder_open"), Texts::empty));
    } else {
        for (const agent::DirectoryItem &item : c->items()) {
            auto *rowButton = new RemoteFileRow(item.name, subtitle(item), fileIcon(item.name), item.isDirectory);
            auto *line = new QWidget;
            auto *layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(rowButton, 1);
            if (item.isDirectory) {
                connect(rowButton, &QAbstractButton::clicked, this,
                        [this, item] { controller()->enterDirectory(item); });
            } else {
                // A mouse has no long press: a click previews a file.
                connect(rowButton, &QAbstractButton::clicked, this, [this, item] { handlePreview(item); });
                auto *download = new DesktopIconButton(QStringLiteral("download"), 18,
                                                       settings_paint::tokens().iconButtonStyle(), Texts::download);
                connect(download, &QAbstractButton::clicked, this, [this, item] { handleDownload(item); });
                layout->addWidget(download);
            }
            _rows.push_back(rowButton);
            column->addWidget(line);
        }
    }
    column->addStretch(1);
    setScrollContent(_scroll, content);
}

QCoro::Task<void> RemoteFileExplorerView::handleDownload(agent::DirectoryItem item)
{
    QPointer<RemoteFileExplorerView> self(this);
    const auto path = co_await FileDialogService::saveFile(this, Texts::saveTitle, item.name);
    if (!self || !path)
        co_return;
    std::optional<QString> failure;
    try {
        co_await controller()->downloadFile(item, *path);
    } catch (const std::exception &e) {
        // The controller's toast has said it; the dialog keeps the whole text for copying.
        failure = base::errorMessage(e);
    }
    if (self && failure)
        co_await self->showErrorDialog(Texts::downloadFailed, *failure);
}

QCoro::Task<void> RemoteFileExplorerView::handleUpload()
{
    QPointer<RemoteFileExplorerView> self(this);
    const auto path = co_await FileDialogService::openFile(this, Texts::uploadPicker);
    if (!self || !path || path->isEmpty())
        co_return;
    if (!co_await confirmOverwrite(this, *controller(), QFileInfo(*path).fileName()) || !self)
        co_return;
    std::optional<QString> failure;
    try {
        co_await controller()->uploadFile(*path, QFileInfo(*path).fileName());
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (self && failure)
        co_await self->showErrorDialog(Texts::uploadFailed, *failure);
}

QCoro::Task<void> RemoteFileExplorerView::showErrorDialog(QString title, QString message)
{
    const auto &t = settings_paint::tokens();
    auto *text = new QPlainTextEdit(message);
    text->setObjectName(QStringLiteral("transferError"));
    text->setReadOnly(true);
    text->setAccessibleName(title);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    text->setFont(mono);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, t.errorColor());
    text->setPalette(palette);
    text->setFixedWidth(500);
    const int lines = std::clamp(int(message.count(u'\n')) + 1, 1, 8);
    text->setFixedHeight(QFontMetrics(mono).lineSpacing() * lines + 16);
    auto *close = new QPushButton(Texts::close);
    close->setAccessibleName(Texts::close);
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = QStringLiteral("error_outline");
    options.actions = {close};
    options.width = 540;
    auto *frame = new DesktopDialogFrame(text, options);
    frame->setObjectName(QStringLiteral("transferErrorDialog"));
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(this, frame);
    connect(close, &QPushButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
}

QCoro::Task<void> RemoteFileExplorerView::handlePreview(agent::DirectoryItem item)
{
    QPointer<RemoteFileExplorerView> self(this);
    // A wait the user cannot dismiss while the device reads the file.
    auto *waitBox = new QWidget;
    waitBox->setObjectName(QStringLiteral("previewWait"));
    waitBox->setAccessibleName(QStringLiteral("正在加载预览"));
    auto *waitColumn = new QVBoxLayout(waitBox);
    waitColumn->setContentsMargins(32, 32, 32, 32);
    auto *ring = new ProgressRing;
    ring->setFixedSize(32, 32);
    waitColumn->addWidget(ring, 0, Qt::AlignCenter);
    QPointer<DesktopDialogHost> waiting = new DesktopDialogHost(this, waitBox, false);
    waiting->installEventFilter(new EscapeSwallower(waiting));
    showDesktopDialog(waiting);
    const auto text = co_await controller()->previewFile(item);
    if (waiting)
        waiting->dismiss();
    if (!self)
        co_return;
    if (!text) {
        Toast::show(this, Texts::cannotPreview + item.name);
        co_return;
    }
    auto *box = new QPlainTextEdit(*text);
    box->setReadOnly(true);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setFixedSize(600, 400);
    box->setAccessibleName(item.name);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    DesktopDialogFrameOptions options;
    options.title = item.name;
    options.icon = QStringLiteral("preview");
    options.actions = {close};
    options.width = 640;
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(this, new DesktopDialogFrame(box, options));
    connect(close, &QPushButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
}

} // namespace tavrio
