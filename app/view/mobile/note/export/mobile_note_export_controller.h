#pragma once

#include "app/service/theme/pattern_type.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace editor {
class BlockPicture;
class ZoltBlock;
} // namespace editor

namespace tavrio {

class NoteEditor;
class NoteService;
class ZoltWebAssetsFileManager;

// A rich-text note drawn as an image: the note's blocks on a background
// colour, with an optional pattern, margin and watermark, saved as PNG.
class MobileNoteExportController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileNoteExportController)

public:
    using Blocks = std::vector<std::shared_ptr<editor::ZoltBlock>>;
    // Between two blocks of the image.
    static constexpr double kBlockGap = 8;
    // The view's capture of the preview at a pixel ratio: PNG bytes, or none.
    using Capture = std::function<QByteArray(double pixelRatio)>;

    explicit MobileNoteExportController(QString noteId, QObject *parent = nullptr);
    ~MobileNoteExportController() override;

    const QString noteId;
    std::optional<cloud_client::ZoltNote> note;
    std::optional<Blocks> blocks;
    bool initializing = false;
    std::optional<QColor> backgroundColor;
    double padding = 16;
    std::optional<QString> watermark;
    std::optional<PatternType> patternType;
    double gridCellSize = 20;
    std::optional<QColor> gridColor;
    bool isDark = false;
    Capture capture;
    // The ratio exports render at; none: the screen's.
    std::optional<double> pixelRatio;

    NoteEditor *editController() const { return _editor.get(); }
    bool hasContent() const { return blocks && !blocks->empty(); }
    // The grid colour drawn: the chosen one, else the mode's default.
    QColor shownGridColor() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    QCoro::Task<void> loadNote();
    QCoro::Task<void> initializeEditor();
    QCoro::Task<void> exportImage();
    // Fresh laid-out copies of the blocks at `width`, in the theme of the mode;
    // `changed` runs when a picture among them has been read.
    std::unique_ptr<editor::BlockPicture> buildContentWidgets(double width, std::function<void()> changed = {});

    void updateBackgroundColor(const QColor &colour);
    void updatePadding(double value);
    void updatePatternType(std::optional<PatternType> type);
    void updateGridCellSize(double value);
    void updateGridColor(std::optional<QColor> colour);
    void updateWatermark(const QString &text);
    void toggleDarkMode();

    // "<title or 未命名>-<yyyyMMdd_HHmmss>.png", made safe as a file name.
    static QString exportFileName(const std::optional<QString> &title, const QDateTime &now);

Q_SIGNALS:
    // The page asks to be left (a missing or mind-map note, a failed load, a saved export).
    void closeRequested();

private:
    NoteService &noteService() const;
    void toast(const QString &message) const;
    void applyEditorTheme();

    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<NoteEditor> _editor;
};

} // namespace tavrio
