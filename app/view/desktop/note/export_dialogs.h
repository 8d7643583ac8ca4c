#pragma once

#include "app/view/desktop/note/export_pdf_controller.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QScrollArea;
class QSlider;

namespace editor {
class BlockPicture;
class ZoltBlock;
} // namespace editor

namespace tavrio {

class DesktopDialogFrame;

// The progress and result of one PDF export; it starts the export when shown.
class ExportPdfDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("导出PDF");

    // Takes the controller.
    explicit ExportPdfDialog(ExportPdfController *controller, QWidget *parent = nullptr);

    ExportPdfController &controller() const { return *_controller; }
    DesktopDialogFrame *frame() const { return _frame; }
    QLabel *statusLabel() const { return _status; }
    QProgressBar *progressBar() const { return _progress; }
    // Asks where to save first, then opens the progress over `context`
    // (outside taps do not close it); a cancel shows nothing. Takes the controller.
    static void show(QWidget *context, ExportPdfController *controller);

private:
    void rebuild();

    ExportPdfController *_controller;
    DesktopDialogFrame *_frame;
    QLabel *_status;
    QProgressBar *_progress;
};

// A rich-text note drawn as its PNG export: the whole note at 720 px plus the
// padding, cut at a height the image format and memory can bear.
struct NoteImageRender
{
    static constexpr int kContentWidth = 720;
    static constexpr int kMaxHeight = 20000;
    static constexpr int kBlockGap = 8;
    static constexpr int kTrailingSpace = 16;

    QImage image;
    bool cut = false;

    // Copies of the blocks laid out as the image shows them; `changed` runs
    // when a picture among them has been read.
    static std::unique_ptr<editor::BlockPicture> layout(const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks,
                                                        std::function<void()> changed = {});
    static NoteImageRender render(const editor::BlockPicture &picture, const QColor &background, double padding,
                                  double devicePixelRatio);
};

// The PNG export preview: background colour and padding, then "导出" hands the
// bytes to the caller.
class RichTextExportImagePreview final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("导出预览");
    static inline const QString kCutNote = QStringLiteral("笔记过长，图片只含前 20000 像素");
    using SaveCallback = std::function<QCoro::Task<void>(QByteArray)>;

    RichTextExportImagePreview(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, SaveCallback onSave,
                               QWidget *parent = nullptr);
    ~RichTextExportImagePreview() override;

    static const std::vector<QRgb> &presetColors(bool dark);
    // `keepAlive` owns the blocks' editor while the preview is open.
    static void show(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, std::shared_ptr<void> keepAlive,
                     QWidget *context, SaveCallback onSave);

    QColor backgroundColor() const { return _background; }
    double padding() const { return _padding; }
    void setBackgroundColor(const QColor &color);
    void setPadding(double padding);
    const NoteImageRender &rendered() const { return _rendered; }
    // Whether a picture of the note is still being read into the preview.
    bool isLoadingPictures() const;
    // The blocks as the image lays them out.
    const editor::BlockPicture &picture() const { return *_picture; }
    QLabel *cutLabel() const { return _cutLabel; }
    QSlider *paddingSlider() const { return _slider; }
    // Captures and saves; false when nothing came of the capture.
    bool exportImage();

Q_SIGNALS:
    void finished();

protected:
    void changeEvent(QEvent *event) override;

private:
    class Canvas;
    void takeThemeColour();
    void layoutBlocks();
    void rerender();
    void rebuildSwatches();

    std::vector<std::shared_ptr<editor::ZoltBlock>> _blocks;
    std::shared_ptr<void> _keepAlive;
    // Goes before the editor `_keepAlive` holds.
    std::unique_ptr<editor::BlockPicture> _picture;
    SaveCallback _onSave;
    QColor _background;
    double _padding = 16;
    NoteImageRender _rendered;
    Canvas *_canvas = nullptr;
    QScrollArea *_panel = nullptr;
    QWidget *_swatches = nullptr;
    QSlider *_slider = nullptr;
    QLabel *_paddingLabel = nullptr;
    QLabel *_cutLabel = nullptr;
};

} // namespace tavrio
