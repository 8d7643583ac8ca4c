#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrio {

class DesktopDialogHost;
class DesktopIconButton;

// What the image dialog answers: a picked file's path or an entered address,
// or the encoded bytes of a picture pasted from the clipboard.
struct ImageResult
{
    QString text;
    QByteArray picture;
    static ImageResult file(QString text) { return ImageResult{std::move(text), {}}; }
};

// The address field's text and the address the preview shows, absent until
// the field first changes.
class ImageSelectController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageSelectController)

public:
    explicit ImageSelectController(QString text = {}, QObject *parent = nullptr);

    QString text;
    std::optional<QString> imageUrl;
    // The clipboard's plain text; tests replace it.
    std::function<QString()> readClipboardText;
    // The clipboard's picture as encoded bytes (a screenshot tool's image/png,
    // or any image Qt can read from it); empty without one.
    std::function<QByteArray()> readClipboardPicture;

    void setText(const QString &value);
    void updateImageUrl();
    QCoro::Task<void> pasteImageUrl();

Q_SIGNALS:
    void updateView();
    void picturePasted(const QByteArray &picture);
};

// "添加图片": an address with a live preview, or an image file. Enter in the
// address confirms it as 确定 does.
class ImageSelectDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("添加图片");
    static inline const QString kHint = QStringLiteral("请输入图片链接");
    static inline const QString kPickFile = QStringLiteral("从文件夹选择图片...");
    static inline const QString kNotImage = QStringLiteral("所选文件不是图片");
    // A press beside the dialog closed it while it held an address.
    static inline const QString kNotAdded = QStringLiteral("未添加图片");
    static constexpr int kPreviewHeight = 200;

    ImageSelectDialog(ImageSelectController &controller, QWidget *parent = nullptr);

    // The host the dialog is shown in; `show` opens it.
    static DesktopDialogHost *createHost(QWidget *context, ImageSelectController &controller);
    static QCoro::Task<std::optional<ImageResult>> show(QWidget *context, ImageSelectController &controller);

    QLineEdit *field() const { return _field; }
    QLabel *preview() const { return _preview; }
    QLabel *message() const { return _message; }
    QPushButton *pickButton() const { return _pick; }
    QPushButton *okButton() const { return _ok; }
    DesktopIconButton *pasteButton() const { return _paste; }
    DesktopIconButton *closeButton() const { return _close; }

Q_SIGNALS:
    void finished(std::optional<QString> result);
    void pictureChosen(const QByteArray &picture);

private:
    void rebuild();
    void showPreview();
    QCoro::Task<void> pickFile();

    ImageSelectController &_controller;
    QLineEdit *_field;
    QLabel *_preview;
    QLabel *_message;
    QPushButton *_pick;
    QPushButton *_ok;
    DesktopIconButton *_paste;
    DesktopIconButton *_close;
};

} // namespace tavrio
