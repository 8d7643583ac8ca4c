#pragma once

#include "app/view/mobile/note/export/mobile_note_export_controller.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace tavrio {

// The area that is exported: the background colour, the pattern over the
// whole area, the blocks inside the margin and the watermark line. Its
// height follows the content at its width.
class NoteExportPreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kBlockGap = MobileNoteExportController::kBlockGap;
    static constexpr double kWatermarkGap = 16;

    explicit NoteExportPreview(MobileNoteExportController *controller, QWidget *parent = nullptr);
    ~NoteExportPreview() override;

    // Lays the blocks out anew at the current width, as every choice needs.
    void refresh();
    double contentWidth() const;
    // Whether a picture of the note is still being read into the preview.
    bool isLoadingPictures() const;
    // The blocks as the area lays them out; none before the first layout.
    const editor::BlockPicture *picture() const { return _picture.get(); }
    // The area drawn at `ratio` pixels per logical pixel.
    QImage render(double ratio) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double contentHeight() const;
    void paintArea(QPainter &painter, const QSizeF &size) const;

    MobileNoteExportController *_controller;
    std::unique_ptr<editor::BlockPicture> _picture;
    double _laidOutWidth = -1;
};

} // namespace tavrio
