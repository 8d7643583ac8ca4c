/*
 * Declares the export page, a view over MobileNoteExportController that holds widgets and no
 * settings of its own. build() creates the children once and rebuild() brings them up to date,
 * with the two sync methods replacing swatches and chips on the way. The public getters hand out
 * the page's own widgets, which the page keeps.
 */
#pragma once

#include "app/view/mobile/note/export/mobile_note_export_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QHBoxLayout;
class QLineEdit;
class QSlider;
class QStackedWidget;

namespace tavrio {

class MobileFilledButton;
class MobileText;
class MobileTextButton;
class MobileTopBar;
class NoteExportChip;
class NoteExportPreview;
class NoteExportSwatch;
class SettingsSwitch;

// The page "导出图片": the preview of the note as an image and the rows that
// choose its mode, background, margin, pattern and watermark.
class MobileNoteExportView final : public ui_kit::MvcView<MobileNoteExportController>
{
    Q_OBJECT

public:
    explicit MobileNoteExportView(MobileNoteExportController *controller, QWidget *parent = nullptr);

    // Like the other widget getters, null until build() has run.
    MobileTopBar *topBar() const { return _bar; }
    MobileTextButton *exportAction() const { return _exportAction; }
    MobileFilledButton *exportButton() const { return _exportButton; }
    // "loading", "empty" or "preview".
    QString shownState() const;
    NoteExportPreview *preview() const { return _preview; }
    SettingsSwitch *darkSwitch() const { return _dark; }
    MobileText *darkStatus() const { return _darkStatus; }
    // The pointers last until syncSwatches() next replaces the swatches, so fetch the list again
    // after a change; grid swatches and pattern chips behave the same way.
    QList<NoteExportSwatch *> backgroundSwatches() const { return _backgrounds; }
    QList<NoteExportSwatch *> gridSwatches() const { return _grids; }
    QList<NoteExportChip *> patternChips() const { return _chips; }
    QSlider *paddingSlider() const { return _padding; }
    QSlider *cellSlider() const { return _cell; }
    QWidget *cellRow() const { return _cellRow; }
    QWidget *gridColorRow() const { return _gridRow; }
    QLineEdit *watermarkField() const { return _watermark; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildBody();
    void syncSwatches();
    void syncChips();

    MobileTopBar *_bar = nullptr;
    MobileTextButton *_exportAction = nullptr;
    MobileFilledButton *_exportButton = nullptr;
    QStackedWidget *_states = nullptr;
    QWidget *_frame = nullptr;
    NoteExportPreview *_preview = nullptr;
    SettingsSwitch *_dark = nullptr;
    MobileText *_darkStatus = nullptr;
    // Set by horizontalStrip() through its reference parameter, as are _chipRow and
    // _gridSwatchRow.
    QHBoxLayout *_backgroundRow = nullptr;
    QList<NoteExportSwatch *> _backgrounds;
    QSlider *_padding = nullptr;
    MobileText *_paddingValue = nullptr;
    QHBoxLayout *_chipRow = nullptr;
    QList<NoteExportChip *> _chips;
    QWidget *_cellRow = nullptr;
    QSlider *_cell = nullptr;
    MobileText *_cellValue = nullptr;
    QWidget *_gridRow = nullptr;
    QHBoxLayout *_gridSwatchRow = nullptr;
    QList<NoteExportSwatch *> _grids;
    QLineEdit *_watermark = nullptr;
    // Describes the swatches now shown. It starts empty, which no computed key ever is, so the
    // first sync always fills the rows; _chipKey works alike.
    QString _swatchKey;
    QString _chipKey;
};

} // namespace tavrio
