#pragma once

#include <QAbstractButton>
#include <QImage>

namespace tavrio {

class NoteImageController;

// An 80 × 80 thumbnail of a note's image, cover fit; a click opens the
// full-screen viewer.
class NoteImageWidget final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NoteImageWidget(NoteImageController &controller, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(80, 80); }
    bool showsImage() const { return !_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();

    NoteImageController &_controller;
    QImage _image;
};

} // namespace tavrio
