#pragma once

#include "app/widgets/ai/file_message/file_card_view_data.h"

#include <QImage>
#include <QWidget>

namespace tavrio {

// Decodes an image file at most `width` pixels wide; a null image on failure,
// with the reason in `error`.
QImage decodeImageFile(const QString &path, int width, QString *error = nullptr);

// An image file: a 4:3 preview over an info bar. The preview shows the image
// once it is local, else where its download stands.
class ImageFileView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDecodeWidth = 800;

    explicit ImageFileView(const FileCardViewData &data, QWidget *parent = nullptr);

    bool imageShown() const { return !_image.isNull(); }
    // The texts shown in the preview area, top to bottom.
    QStringList previewTexts() const { return _previewTexts; }

Q_SIGNALS:
    void downloadRequested();
    void previewRequested();
    void menuRequested();

private:
    QWidget *buildPreview();
    QWidget *buildInfoBar();

    FileCardViewData _data;
    QImage _image;
    QStringList _previewTexts;
};

} // namespace tavrio
