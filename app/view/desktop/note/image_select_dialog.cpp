#include "app/view/desktop/note/image_select_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/image/network_image_cache.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The card the dialog sits on, rounded by 8.
class ImageSelectCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(path, DesktopLayoutTokens::current().surfaceColor());
        p.setPen(DesktopLayoutTokens::current().floatingPanelLineColor());
        p.drawPath(path);
    }
};

} // namespace

ImageSelectController::ImageSelectController(QString text_, QObject *parent) : QObject(parent), text(std::move(text_))
{
    readClipboardText = [] { return QGuiApplication::clipboard()->text(); };
    readClipboardPicture = [] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            return QByteArray();
        if (data->hasFormat(QStringLiteral("image/png")))
            return data->data(QStringLiteral("image/png"));
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        if (!image.isNull()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        return bytes;
    };
}

void ImageSelectController::setText(const QString &value)
{
    text = value;
    updateImageUrl();
}

void ImageSelectController::updateImageUrl()
{
    imageUrl = text;
    Q_EMIT updateView();
}

QCoro::Task<void> ImageSelectController::pasteImageUrl()
{
    // A picture on the clipboard is added as a picked file is; an address
    // goes into the field.
    const QByteArray picture = readClipboardPicture ? readClipboardPicture() : QByteArray();
    if (!picture.isEmpty() && !QImage::fromData(picture).isNull()) {
        Q_EMIT picturePasted(picture);
        co_return;
    }
    text = readClipboardText ? readClipboardText() : QString();
    updateImageUrl();
    co_return;
}

ImageSelectDialog::ImageSelectDialog(ImageSelectController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(kTitle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ImageSelectCard(this);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(kTitle, card);
    QFont titleFont = title->font();
    titleFont.setPixelSize(tokens.fontPx(16));
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    _close = new DesktopIconButton(QStringLiteral("close"), 18, tokens.iconButtonStyle(), QStringLiteral("关闭"), card);
    titleRow->addWidget(_close);
    column->addLayout(titleRow);
    column->addSpacing(12);

    auto *content = new QWidget(card);
    content->setFixedWidth(320);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(8, 0, 8, 0);
    _field = new QLineEdit(content);
    _field->setPlaceholderText(kHint);
    _field->setAccessibleName(kHint);
    _field->setMinimumHeight(DesktopLayoutTokens::Control::field);
    _field->setText(controller.text);
    fieldRow->addWidget(_field, 1);
    _paste = new DesktopIconButton(QStringLiteral("content_paste"), 18, tokens.iconButtonStyle(),
                                   QStringLiteral("粘贴"), content);
    fieldRow->addWidget(_paste);
    inner->addLayout(fieldRow);
    _preview = new QLabel(content);
    _preview->setAlignment(Qt::AlignCenter);
    _preview->setFixedHeight(kPreviewHeight);
    _preview->setAccessibleName(QStringLiteral("图片预览"));
    inner->addSpacing(16);
    inner->addWidget(_preview);
    _message = new QLabel(content);
    QPalette warn = _message->palette();
    warn.setColor(QPalette::WindowText, tokens.errorColor());
    _message->setPalette(warn);
    _message->hide();
    inner->addWidget(_message);
    inner->addSpacing(32);
    auto *actions = new QHBoxLayout;
    _pick = new StyledPushButton(kPickFile, DialogStyles::secondaryButtonStyle(tokens), content);
    _pick->setAccessibleName(kPickFile);
    // Tab reaches it; a press leaves the keys in the address field.
    _pick->setFocusPolicy(Qt::TabFocus);
    _ok = new StyledPushButton(QStringLiteral("确定"), DialogStyles::primaryButtonStyle(tokens), content);
    _ok->setAccessibleName(QStringLiteral("确定"));
    actions->addWidget(_pick);
    actions->addStretch(1);
    actions->addWidget(_ok);
    inner->addLayout(actions);
    column->addWidget(content);

    connect(_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != _controller.text || !_controller.imageUrl)
            _controller.setText(text);
    });
    connect(_paste, &QAbstractButton::clicked, this,
            [this] { content::startDetached(_controller.pasteImageUrl(), QStringLiteral("粘贴失败")); });
    connect(_close, &QAbstractButton::clicked, this, [this] { Q_EMIT finished(std::nullopt); });
    connect(_ok, &QPushButton::clicked, this, [this] { Q_EMIT finished(_controller.imageUrl); });
    connect(_field, &QLineEdit::returnPressed, _ok, &QPushButton::click);
    connect(_pick, &QPushButton::clicked, this,
            [this] { content::startDetached(pickFile(), QStringLiteral("选择图片失败")); });
    connect(&controller, &ImageSelectController::updateView, this, &ImageSelectDialog::rebuild);
    connect(&controller, &ImageSelectController::picturePasted, this, &ImageSelectDialog::pictureChosen);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        if (_controller.imageUrl == url)
            showPreview();
    });
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageFailed, this, [this](const QString &url) {
        if (_controller.imageUrl == url)
            showPreview();
    });
    rebuild();
}

void ImageSelectDialog::rebuild()
{
    if (_field->text() != _controller.text)
        _field->setText(_controller.text);
    _preview->setVisible(_controller.imageUrl.has_value());
    showPreview();
}

void ImageSelectDialog::showPreview()
{
    if (!_controller.imageUrl)
        return;
    const QString address = _controller.imageUrl->trimmed();
    const QUrl url(address);
    QImage image;
    QString state;
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        auto &cache = NetworkImageCache::instance();
        image = cache.image(address);
        if (image.isNull()) {
            cache.fetch(address);
            state = cache.hasFailed(address) ? QStringLiteral("图片加载失败") : QStringLiteral("图片加载中…");
        }
    } else if (!address.isEmpty()) {
        QImageReader reader(url.isLocalFile() ? url.toLocalFile() : address);
        image = reader.read();
        if (image.isNull())
            state = QStringLiteral("图片加载失败");
    }
    if (image.isNull()) {
        _preview->setPixmap({});
        _preview->setText(state);
        return;
    }
    _preview->setText({});
    _preview->setPixmap(QPixmap::fromImage(
        image.scaled(QSize(320, kPreviewHeight) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QCoro::Task<void> ImageSelectDialog::pickFile()
{
    QPointer<ImageSelectDialog> self(this);
    const auto path = co_await FileDialogService::openFile(
        this, QStringLiteral("选择图片"),
        FileFilter{QStringLiteral("图片"),
                   {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                    QStringLiteral("webp"), QStringLiteral("bmp")}});
    // A cancelled picker leaves the dialog open.
    if (!self || !path)
        co_return;
    // The name alone does not make a picture: what cannot be read as one is refused here.
    if (QImageReader(*path).format().isEmpty()) {
        _message->setText(kNotImage);
        _message->show();
        co_return;
    }
    Q_EMIT finished(*path);
}

namespace {

// Closed by a press beside it, as every dialog is, but not without a word
// when it held the address of a picture about to be added.
class ImageSelectHost final : public DesktopDialogHost
{
public:
    ImageSelectHost(QWidget *context, ImageSelectDialog *dialog)
        : DesktopDialogHost(context, dialog, true), _context(context), _select(dialog)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const bool held = _select && !_select->field()->text().trimmed().isEmpty();
        const QPointer<ImageSelectHost> self(this);
        DesktopDialogHost::mousePressEvent(event);
        if (held && (!self || !self->isVisible()) && _context)
            Toast::show(_context, ImageSelectDialog::kNotAdded);
    }

private:
    QPointer<QWidget> _context;
    QPointer<ImageSelectDialog> _select;
};

} // namespace

DesktopDialogHost *ImageSelectDialog::createHost(QWidget *context, ImageSelectController &controller)
{
    auto *dialog = new ImageSelectDialog(controller);
    auto *host = new ImageSelectHost(context, dialog);
    QObject::connect(dialog, &ImageSelectDialog::finished, host, [host](const std::optional<QString> &result) {
        if (result)
            host->closeWith(*result);
        else
            host->dismiss();
    });
    QObject::connect(dialog, &ImageSelectDialog::pictureChosen, host,
                     [host](const QByteArray &picture) { host->closeWith(QVariant(picture)); });
    dialog->field()->setFocus();
    return host;
}

QCoro::Task<std::optional<ImageResult>> ImageSelectDialog::show(QWidget *context, ImageSelectController &controller)
{
    const auto result = co_await showDesktopDialog(createHost(context, controller));
    if (!result)
        co_return std::nullopt;
    if (result->typeId() == QMetaType::QByteArray)
        co_return ImageResult{{}, result->toByteArray()};
    co_return ImageResult::file(result->toString());
}

} // namespace tavrio
