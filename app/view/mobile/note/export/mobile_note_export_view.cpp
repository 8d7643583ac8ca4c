/*
 * Builds the export page and keeps it in step with its controller. build() creates a stack of
 * three pages (spinner, empty text, settings) and gives the controller the function that captures
 * the preview. User input goes one way, from a widget's signal to a setter of the controller; the
 * answer comes back through rebuild(), which writes the controller's values into the widgets with
 * their signals blocked. Swatches and chips are not updated in place but replaced whenever the key
 * describing them changes.
 */
#include "app/view/mobile/note/export/mobile_note_export_view.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/note/export/mobile_note_export_texts.h"
#include "app/view/mobile/note/export/note_export_chip.h"
#include "app/view/mobile/note/export/note_export_palette.h"
#include "app/view/mobile/note/export/note_export_preview.h"
#include "app/view/mobile/note/export/note_export_swatch.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_note_export_texts;

namespace {

// The on-screen frame of the preview: a hairline in the divider colour with
// rounded corners; it is not part of the exported image.
class PreviewFrame final : public QWidget
{
public:
    explicit PreviewFrame(QWidget *preview)
    {
        auto *layout = new QVBoxLayout(this);
        // One pixel on each side keeps the preview off the line that this widget paints around it.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(preview);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A pen of width 1 is centred on its path, so an inset of 0.5 makes the line cover exactly
        // the outermost pixel.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.strokePath(path, QPen(MobileKitStyle::current().outlineVariant, 1));
    }
    // A child paints over its parent and would fill the rounded corners, so the whole frame is
    // masked. The mask has a fixed shape and must be made anew for each size.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

// Makes a row that scrolls sideways without showing scroll bars, and hands its layout back through
// `row` for the caller to fill later. The returned widget has no parent until it is put into a
// layout.
QScrollArea *horizontalStrip(QHBoxLayout *&row)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    // Takes up the spare width so that the items stay on the left; items must be inserted before
    // it by index, not appended.
    row->addStretch(1);
    scroll->setWidget(box);
    // Leaves room for a chip of height 34 with the margins of 2 above and below, 38 in total.
    scroll->setFixedHeight(40);
    return scroll;
}

MobileText *label(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface);
}

// Counts in whole steps from 0; the caller converts between a step and the real value, in its
// signal handler and again in rebuild().
QSlider *slider(int steps, const QString &name)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setRange(0, steps);
    s->setPageStep(1);
    s->setAccessibleName(name);
    return s;
}

// Puts a title line above a control; a null control or trailing widget is simply left out.
QWidget *section(const QString &title, QWidget *control, QWidget *trailing = nullptr)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(label(title), 1);
    if (trailing)
        head->addWidget(trailing);
    column->addLayout(head);
    if (control)
        column->addWidget(control);
    return box;
}

// "背景颜色 1", "网格颜色 2": the row's label and the swatch's place.
QString swatchName(const QString &row, int index)
{
    return row + QLatin1Char(' ') + QString::number(index + 1);
}

} // namespace

MobileNoteExportView::MobileNoteExportView(MobileNoteExportController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileNoteExportController>(controller, {}, parent)
{
    setAccessibleName(texts::kTitle);
    // Before the start: a load that answers at once may already ask to leave.
    // The page goes after the coroutine that asked for it has returned.
    connect(controller, &MobileNoteExportController::closeRequested, this,
            [] { QTimer::singleShot(0, [] { Routes::webRouter().pop(); }); });
    initialize();
}

// The names follow the order in which build() adds the pages, so both must change together. Before
// the stack exists the result is an empty string.
QString MobileNoteExportView::shownState() const
{
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("empty"), QStringLiteral("preview")};
    return _states ? names.value(_states->currentIndex()) : QString();
}

void MobileNoteExportView::build()
{
    MobileNoteExportController *c = controller();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _exportAction = new MobileTextButton(texts::kExport, 15);
    connect(_exportAction, &QAbstractButton::clicked, this,
            [c] { content::startDetached(c->exportImage(), QStringLiteral("导出图片失败")); });
    _bar = new MobileTopBar({texts::kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {_exportAction}});
    column->addWidget(_bar);
    _states = new QStackedWidget;
    column->addWidget(_states, 1);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    // Page 0. rebuild() selects pages by number, so the order of these three addWidget() calls
    // matters.
    _states->addWidget(loading);
    auto *empty = new MobileText(texts::kNothing, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
    empty->setAlignment(Qt::AlignCenter);
    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(empty, 0, Qt::AlignCenter);
    _states->addWidget(emptyPage);
    _states->addWidget(buildBody());

    // Gives exportImage() its pixels. The function holds a bare pointer to this view, so it may be
    // called just while the view lives.
    c->capture = [this](double ratio) -> QByteArray {
        if (!_preview)
            return {};
        const QImage image = _preview->render(ratio);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // A null image, a buffer that won't open and a failed encoding all give empty bytes, which
        // the controller reports as a failed capture.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return {};
        return bytes;
    };
    // The controller may have changed while it started, before the children existed.
    rebuild();
}

// Creates the settings rows and connects them, but sets no values: rebuild() fills them in. Each
// connection is made to a setter of the controller, which stores the value and updates the view.
QWidget *MobileNoteExportView::buildBody()
{
    MobileNoteExportController *c = controller();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(15, 16, 15, 24);
    items->setSpacing(16);
    scroll->setWidget(content);

    _preview = new NoteExportPreview(c);
    _preview->setAccessibleName(texts::kExportImage);
    _frame = new PreviewFrame(_preview);
    items->addWidget(_frame);

    _dark = new SettingsSwitch(false);
    _dark->setAccessibleName(texts::kDarkMode);
    // The new position of the switch is ignored and the mode is just flipped, so the switch and
    // isDark must agree beforehand; rebuild() sees to that.
    connect(_dark, &QAbstractButton::toggled, this, [c](bool) { c->toggleDarkMode(); });
    _darkStatus = new MobileText({}, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant);
    auto *darkRow = new QWidget;
    auto *darkLayout = new QHBoxLayout(darkRow);
    darkLayout->setContentsMargins(0, 0, 0, 0);
    darkLayout->addWidget(_darkStatus, 1);
    darkLayout->addWidget(_dark);
    items->addWidget(section(texts::kDarkMode, darkRow));

    items->addWidget(section(texts::kBackground, horizontalStrip(_backgroundRow)));

    _padding = slider(8, texts::kPadding);
    _paddingValue = new MobileText({}, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    // A fixed width keeps the slider from changing its length as the number goes from one digit to
    // two.
    _paddingValue->setFixedWidth(28);
    // Steps 0 to 8 give a margin of 0 to 32; the default of 16 is step 4.
    connect(_padding, &QSlider::valueChanged, this, [c](int step) { c->updatePadding(step * 4); });
    auto *paddingRow = new QWidget;
    auto *paddingLayout = new QHBoxLayout(paddingRow);
    paddingLayout->setContentsMargins(0, 0, 0, 0);
    paddingLayout->addWidget(_padding, 1);
    paddingLayout->addWidget(_paddingValue);
    items->addWidget(section(texts::kPadding, paddingRow));

    items->addWidget(section(texts::kPattern, horizontalStrip(_chipRow)));

    _cell = slider(8, texts::kCellSize);
    _cellValue = new MobileText({}, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    _cellValue->setFixedWidth(28);
    // Steps 0 to 8 give a cell of 10 to 50; the default of 20 is step 2.
    connect(_cell, &QSlider::valueChanged, this, [c](int step) { c->updateGridCellSize(10 + step * 5); });
    auto *cellControl = new QWidget;
    auto *cellLayout = new QHBoxLayout(cellControl);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->addWidget(_cell, 1);
    cellLayout->addWidget(_cellValue);
    // Kept in a member, like the grid colour row below, because rebuild() hides both while no
    // pattern is chosen.
    _cellRow = section(texts::kCellSize, cellControl);
    items->addWidget(_cellRow);

    _gridRow = section(texts::kGridColor, horizontalStrip(_gridSwatchRow));
    items->addWidget(_gridRow);

    _watermark = new QLineEdit;
    _watermark->setPlaceholderText(texts::kWatermarkHint);
    _watermark->setAccessibleName(texts::kWatermark);
    _watermark->setFont(MobileKitStyle::font(14));
    _watermark->setMinimumHeight(40);
    // The text goes from the field to the controller and is never written back, so typing does not
    // disturb the cursor.
    connect(_watermark, &QLineEdit::textChanged, this, [c](const QString &text) { c->updateWatermark(text); });
    items->addWidget(section(texts::kWatermark, _watermark));

    _exportButton = new MobileFilledButton(texts::kExportImage);
    connect(_exportButton, &QAbstractButton::clicked, this,
            [c] { content::startDetached(c->exportImage(), QStringLiteral("导出图片失败")); });
    items->addWidget(_exportButton);
    items->addStretch(1);
    return scroll;
}

// Replaces both rows of swatches when something they show has changed, and otherwise returns
// early, as rebuild() calls this for unrelated changes too, such as a slider move.
void MobileNoteExportView::syncSwatches()
{
    const MobileNoteExportController *c = controller();
    const MobileKitStyle k = MobileKitStyle::current();
    // The key joins what the swatches depend on: the mode picks the palette and the default, the
    // two colours decide the selection, and the primary colour feeds the grid choices. A new input
    // must be added here, or the rows would go stale.
    QString key = QString::number(c->isDark) + c->backgroundColor.value_or(QColor()).name(QColor::HexArgb)
                  + c->gridColor.value_or(QColor()).name(QColor::HexArgb) + k.primary.name();
    if (key == _swatchKey)
        return;
    _swatchKey = key;
    for (NoteExportSwatch *s : std::as_const(_backgrounds) + _grids) {
        // This may run inside the click of one of these very swatches, so they cannot be deleted
        // on the spot. Hiding takes them out of the row at once, and the event loop deletes them
        // later.
        s->hide();
        s->deleteLater();
    }
    _backgrounds.clear();
    _grids.clear();
    MobileNoteExportController *ctl = controller();
    const QList<QColor> &palette = NoteExportPalette::backgrounds(c->isDark);
    for (int i = 0; i < palette.size(); ++i) {
        const QColor colour = palette[i];
        auto *swatch = new NoteExportSwatch(colour, c->backgroundColor == colour, swatchName(texts::kBackground, i));
        connect(swatch, &QAbstractButton::clicked, this, [ctl, colour] { ctl->updateBackgroundColor(colour); });
        // Inserting by index puts the new swatches ahead of the hidden old ones and of the closing
        // stretch.
        _backgroundRow->insertWidget(i, swatch);
        _backgrounds << swatch;
    }
    const QColor fallback = NoteExportPalette::defaultGridColor(c->isDark);
    // Also true when the stored colour equals the default, as after toggleDarkMode(), which stores
    // the default itself.
    const bool defaultChosen = !c->gridColor || *c->gridColor == fallback;
    auto *first = new NoteExportSwatch(fallback, defaultChosen, texts::kDefaultGridColor);
    // Sends none instead of the colour, so that the choice means "the default" and not one fixed
    // colour.
    connect(first, &QAbstractButton::clicked, this, [ctl] { ctl->updateGridColor(std::nullopt); });
    _gridSwatchRow->insertWidget(0, first);
    _grids << first;
    const QList<QColor> choices = NoteExportPalette::gridColors(k.primary);
    for (int i = 0; i < choices.size(); ++i) {
        const QColor colour = choices[i];
        // With the default chosen no other swatch is marked, even if a choice happens to have the
        // same colour.
        auto *swatch = new NoteExportSwatch(colour, !defaultChosen && c->gridColor == colour,
                                            swatchName(texts::kGridColor, i));
        connect(swatch, &QAbstractButton::clicked, this, [ctl, colour] { ctl->updateGridColor(colour); });
        // Index 0 belongs to the default swatch, so the choices start at 1.
        _gridSwatchRow->insertWidget(i + 1, swatch);
        _grids << swatch;
    }
}

// Works like syncSwatches(), with the pattern as its sole key; the old chips are hidden first and
// deleted later for the same reason.
void MobileNoteExportView::syncChips()
{
    const MobileNoteExportController *c = controller();
    const QString key = c->patternType ? patternName(*c->patternType) : QStringLiteral("none");
    if (key == _chipKey)
        return;
    _chipKey = key;
    for (NoteExportChip *chip : std::as_const(_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    _chips.clear();
    MobileNoteExportController *ctl = controller();
    for (int i = 0; i < texts::kPatterns.size(); ++i) {
        const auto choice = texts::kPatterns[i];
        // Two empty optionals compare equal, so the first chip is selected when no pattern is set.
        auto *chip = new NoteExportChip(choice.label, c->patternType == choice.pattern);
        connect(chip, &QAbstractButton::clicked, this, [ctl, choice] { ctl->updatePatternType(choice.pattern); });
        _chipRow->insertWidget(i, chip);
        _chips << chip;
    }
}

// Picks the page to show and, if there is content, copies the controller's state into the rows.
// While loading or empty it returns early and leaves the rows as they were.
void MobileNoteExportView::rebuild()
{
    const MobileNoteExportController *c = controller();
    const bool ready = !c->isLoading() && c->hasContent();
    _exportAction->setEnabled(ready);
    if (c->isLoading() || c->initializing) {
        _states->setCurrentIndex(0);
        return;
    }
    if (!c->hasContent()) {
        _states->setCurrentIndex(1);
        return;
    }
    _states->setCurrentIndex(2);
    {
        // Without the blocker a toggled signal from this call would reach toggleDarkMode() and
        // flip the mode straight back.
        const QSignalBlocker block(_dark);
        _dark->setOn(c->isDark);
    }
    _darkStatus->setText(c->isDark ? texts::kDarkOn : texts::kDarkOff);
    {
        const QSignalBlocker block(_padding);
        // A margin between two steps is rounded for the slider alone: 18 / 4 = 4.5 gives step 5,
        // while the number beside it still reads 18. The blocker keeps that step from being sent
        // back as 20.
        _padding->setValue(int(std::lround(c->padding / 4)));
    }
    _paddingValue->setText(QString::number(int(std::lround(c->padding))));
    {
        const QSignalBlocker block(_cell);
        // The inverse of the handler in buildBody(): a size of 20 gives (20 - 10) / 5 = step 2.
        _cell->setValue(int(std::lround((c->gridCellSize - 10) / 5)));
    }
    _cellValue->setText(QString::number(int(std::lround(c->gridCellSize))));
    _cellRow->setVisible(c->patternType.has_value());
    _gridRow->setVisible(c->patternType.has_value());
    syncSwatches();
    syncChips();
    // Runs on every pass that gets this far, as margin, cell size and watermark appear in the
    // preview but in neither key.
    _preview->refresh();
}

} // namespace tavrio
