/*
 * Shows the theme choices in a bottom sheet: mode, colour preset, custom palette and text size.
 * The members hold the current choice and the list is drawn wholly from them, so a tap first
 * changes a member, then rebuilds the list, and only then hands the value to the theme service and
 * calls the caller's callback. Presets and custom colours are also written to the config store.
 * The service's change signal brings a second redraw, which picks up the new colours but does not
 * read the choices again.
 */
#include "app/view/mobile/theme/mobile_theme_sheet.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/view/mobile/theme/mobile_color_dialog.h"
#include "app/view/mobile/theme/mobile_custom_palette_panel.h"
#include "app/view/mobile/theme/mobile_mode_chip.h"
#include "app/view/mobile/theme/mobile_preset_swatch.h"
#include "app/view/mobile/theme/mobile_theme_choice_row.h"
#include "app/view/mobile/theme/mobile_theme_keys.h"
#include "app/view/mobile/theme/mobile_theme_size_option.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dimmed_sheet_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Used twice: the constructor keeps this height free above the header, and paintEvent draws the
// handle there.
constexpr QSize kHandle{42, 4};
constexpr int kSectionGap = 18;
constexpr int kRowGap = 8;

ThemeServiceImpl &theme()
{
    return ThemeServiceImpl::instance();
}

ConfigServiceImpl &config()
{
    return ConfigServiceImpl::instance();
}

QWidget *sectionLabel(const QString &text)
{
    auto *label = new MobileText(text, MobileKitStyle::font(12, QFont::DemiBold), &MobileKitStyle::onSurfaceVariant, 1);
    label->setContentsMargins(2, 0, 2, 0);
    return label;
}

// The "Aa" box of a size option.
class SizeSample final : public QWidget
{
public:
    // The sample's pixel size is worked out once from the option's size; the box is 38 by 28 for
    // all options, so the rows line up.
    explicit SizeSample(double size) : _pixels(themeSizeSamplePixels(size)) { setFixedSize(38, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The style is read on each paint, so the sample takes the colours in force at that
        // moment.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.10));
        QFont font = MobileKitStyle::font(_pixels, QFont::DemiBold);
        p.setFont(font);
        p.setPen(k.primary);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    }

private:
    double _pixels;
};

} // namespace

// The ids are what setBrightness receives and what loadState compares with, so they must stay in
// step with both. The order is that of the chips.
const QList<MobileThemeSheet::Mode> &MobileThemeSheet::modes()
{
    static const QList<Mode> list = {{QStringLiteral("auto"), QStringLiteral("跟随系统")},
                                     {QStringLiteral("light"), QStringLiteral("浅色")},
                                     {QStringLiteral("dark"), QStringLiteral("深色")}};
    return list;
}

MobileThemeSheet::MobileThemeSheet(std::function<void()> onChanged, Opening opening, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _list(new QScrollArea),
      _close(new MobileIconButton(QStringLiteral("close"), kClose))
{
    setObjectName(QStringLiteral("mobileThemeSheet"));
    // Opened from 主题大小 it says so and starts at the sizes, which lie below the
    // presets, out of sight: a sheet titled 配色主题 there read as the wrong one.
    const QString title = opening == Opening::size ? kSizeLabel : kTitle;
    setAccessibleName(title);
    // Has to run before rebuildList, which draws from the members filled here.
    loadState();
    auto *column = new QVBoxLayout(this);
    // The top margin is 10 plus the handle's 4, so the header starts at 14, just below the painted
    // handle.
    column->setContentsMargins(0, 10 + kHandle.height(), 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 6, 8, 6);
    _titleText = new MobileText(title, MobileKitStyle::font(17, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
    header->addWidget(_titleText, 1);
    header->addWidget(_close);
    connect(_close, &QAbstractButton::clicked, this, &MobileThemeSheet::closeRequested);
    column->addLayout(header);
    _divider = new QWidget;
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    column->addWidget(_divider);
    paintDivider();

    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    column->addWidget(_list, 1);
    rebuildList();
    if (opening == Opening::size) {
        // Once shown: the list shows the sizes from their label down, the keys
        // on the size in use.
        QTimer::singleShot(0, this, [this] {
            if (QWidget *content = _list->widget(); content && _sizeLabel) {
                // The label's position is only right once the layout has run, so it is forced to
                // run before y() is read.
                content->layout()->activate();
                // The scroll bar cuts this to its range, so when little lies below the label the
                // list stops at its end.
                _list->verticalScrollBar()->setValue(_sizeLabel->y());
            }
            for (MobileThemeChoiceRow *row : std::as_const(_sizeRows))
                if (row->isCurrent())
                    row->setFocus(Qt::OtherFocusReason);
        });
    }
    // A mode or preset chosen here restyles the app after the sheet drew itself: draw again in the new colours.
    connect(
        &theme(), &ThemeServiceImpl::changed, this,
        [this] {
        // Title and divider lie outside the list and keep their colours until told, so they are
        // set apart from rebuildList; update repaints the panel and handle. The queued connection
        // lets the service's own call finish before widgets are replaced.
        _titleText->setColour(MobileKitStyle::current().onSurface);
        paintDivider();
        rebuildList();
        update();
        },
        Qt::QueuedConnection);
}

// The colour is copied into the palette, which is why this runs again after every theme change.
void MobileThemeSheet::paintDivider()
{
    QPalette pal = _divider->palette();
    pal.setColor(QPalette::Window, MobileKitStyle::current().outlineVariant);
    _divider->setPalette(pal);
}

// Reads the choices once, when the sheet is made. Afterwards the update methods keep the members
// current.
void MobileThemeSheet::loadState()
{
    const QString brightness = theme().brightness().value_or(QString());
    // Anything other than light or dark, a missing value included, is shown as auto.
    _mode = brightness == QLatin1String("light") || brightness == QLatin1String("dark") ? brightness
                                                                                        : QStringLiteral("auto");
    // Without a stored id the classic preset counts as chosen. The id is not checked against the
    // presets here; one that matches none leaves every preset row unmarked.
    _schemeId = config().readConfig<QString>(mobile_theme_keys::scheme).value_or(QStringLiteral("classic"));
    _customPalette = MobileThemePresets::decodeCustomPalette(
        config().readConfig<QString>(mobile_theme_keys::customPalette));
    _fontSize = theme().fontSize();
}

// Builds a parentless widget tree from the members and refills the lists of chips and rows. The
// old content may still exist at this point, so the pointers to it are dropped first.
QWidget *MobileThemeSheet::buildContent()
{
    _modeChips.clear();
    _presetRows.clear();
    _sizeRows.clear();
    // Stays null unless the custom preset is chosen, as only then is the panel made.
    _panel = nullptr;
    _sizeLabel = nullptr;
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(16, 14, 16, 16);
    v->setSpacing(0);
    QPointer<MobileThemeSheet> self(this);

    v->addWidget(sectionLabel(kModeLabel));
    v->addSpacing(8);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const Mode &m : modes()) {
        auto *chip = new MobileModeChip(m.title, m.id == _mode);
        connect(chip, &QAbstractButton::clicked, this, [self, id = m.id] {
            if (self)
                self->updateThemeMode(id);
        });
        chips->addWidget(chip, 1);
        _modeChips << chip;
    }
    v->addLayout(chips);
    v->addSpacing(kSectionGap);

    v->addWidget(sectionLabel(kSchemeLabel));
    v->addSpacing(8);
    for (const MobileThemePreset &preset : MobileThemePresets::presets()) {
        // The gap goes before each row but the first, so none is left over after the last one.
        if (!_presetRows.isEmpty())
            v->addSpacing(kRowGap);
        auto *row = new MobileThemeChoiceRow(
            new MobilePresetSwatch(PresetSwatchColors::forPreset(preset.id, _customPalette)), preset.title,
            preset.description, preset.id == _schemeId);
        connect(row, &QAbstractButton::clicked, this, [self, id = preset.id] {
            if (self)
                self->updateThemeScheme(id);
        });
        v->addWidget(row);
        _presetRows << row;
    }
    // The panel comes after all preset rows, whatever place the custom preset has among them.
    if (_schemeId == QLatin1String("custom")) {
        v->addSpacing(kRowGap);
        _panel = new MobileCustomPalettePanel(_customPalette);
        connect(_panel, &MobileCustomPalettePanel::fieldTapped, this, [self](const QString &key) {
            if (self)
                self->showCustomColorDialog(key);
        });
        connect(_panel, &MobileCustomPalettePanel::resetRequested, this, [self] {
            if (self)
                self->resetCustomPalette();
        });
        v->addWidget(_panel);
    }
    v->addSpacing(kSectionGap);

    _sizeLabel = sectionLabel(kSizeLabel);
    v->addWidget(_sizeLabel);
    v->addSpacing(8);
    // The row in use is found by address, not by value. That works only while
    // currentThemeSizeOption returns an element of the very list that themeSizeOptions gives; a
    // copy would mark no row.
    const ThemeSizeOption &current = currentThemeSizeOption(_fontSize);
    for (const ThemeSizeOption &option : themeSizeOptions()) {
        if (!_sizeRows.isEmpty())
            v->addSpacing(kRowGap);
        auto *row = new MobileThemeChoiceRow(new SizeSample(option.size), option.title, themeSizeOptionLine(option),
                                             &option == &current);
        connect(row, &QAbstractButton::clicked, this, [self, size = option.size] {
            if (self)
                self->updateFontSize(size);
        });
        v->addWidget(row);
        _sizeRows << row;
    }
    v->addStretch(1);
    return content;
}

void MobileThemeSheet::rebuildList()
{
    // The tapped row is still inside its own click when this runs, so the old
    // content goes later; focus and scroll come back to where they were.
    int focusIndex = -1;
    if (QWidget *old = _list->widget()) {
        const auto pressables = old->findChildren<QAbstractButton *>();
        // The position is -1 when the focus is not on a button in the list. Chips and preset rows
        // stand before the custom panel, so a tapped preset keeps its position even when the panel
        // appears or goes.
        focusIndex = int(pressables.indexOf(qobject_cast<QAbstractButton *>(focusWidget())));
    }
    const int scroll = _list->verticalScrollBar()->value();
    if (QWidget *old = _list->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    QWidget *content = buildContent();
    _list->setWidget(content);
    // setWidget fills the content in the window colour, which would hide what lies below.
    content->setAutoFillBackground(false);
    // Sizes the content at once, so that the old scroll value is measured against the new range.
    // If the list got shorter, it ends up at the new bottom.
    content->adjustSize();
    _list->verticalScrollBar()->setValue(scroll);
    if (focusIndex >= 0) {
        const auto pressables = content->findChildren<QAbstractButton *>();
        if (focusIndex < pressables.size())
            pressables[focusIndex]->setFocus(Qt::TabFocusReason);
    }
}

// The chip is marked before the service is called, so the tap shows at once.
QCoro::Task<void> MobileThemeSheet::updateThemeMode(QString mode)
{
    _mode = mode;
    rebuildList();
    // Copied before the wait because the sheet may be closed and destroyed meanwhile. After the
    // wait only this copy is used and no member; the two methods below do the same.
    auto onChanged = _onChanged;
    co_await theme().setBrightness(mode);
    if (onChanged)
        onChanged();
}

QCoro::Task<void> MobileThemeSheet::updateThemeScheme(QString id)
{
    // The custom preset is made from the palette in _customPalette, so that member must be up to
    // date before this is called.
    const MobileThemePreset preset = id == QLatin1String("custom") ? MobileThemePresets::customPreset(_customPalette)
                                                                   : MobileThemePresets::resolve(id);
    // Takes the id of the resolved preset, not the one passed in, so the marked row, the stored id
    // and the applied colours belong to the same preset.
    _schemeId = preset.id;
    rebuildList();
    config().writeConfig(mobile_theme_keys::scheme, QVariant(preset.id));
    auto onChanged = _onChanged;
    // The light palette whatever the mode: the app derives its dark scheme itself.
    co_await theme().setPrimaryColor(preset.light.primary);
    co_await theme().setBackgroundColor(preset.light.bg);
    if (onChanged)
        onChanged();
}

// Goes the same way as updateThemeMode: remember, redraw, set, then report. The size is not
// written to the config store here.
QCoro::Task<void> MobileThemeSheet::updateFontSize(double size)
{
    _fontSize = size;
    rebuildList();
    auto onChanged = _onChanged;
    co_await theme().setFontSize(size);
    if (onChanged)
        onChanged();
}

QCoro::Task<void> MobileThemeSheet::showCustomColorDialog(QString key)
{
    QString label;
    for (const MobileCustomColorField &field : MobileThemePresets::customColorFields()) {
        if (field.key == key)
            label = field.label;
    }
    // Read from the normalised palette, the same form that updateCustomPaletteColor edits, so the
    // dialog starts from the colour the edit would replace.
    const ArgbColor current = MobileThemePresets::normalizeCustomPalette(_customPalette).value(key);
    QPointer<MobileThemeSheet> self(this);
    const auto color = co_await MobileColorDialog::show(this, label, current);
    // A result after the sheet went is dropped.
    if (!self || !self->isVisible() || !color)
        co_return;
    co_await self->updateCustomPaletteColor(key, *color);
}

QCoro::Task<void> MobileThemeSheet::updateCustomPaletteColor(QString key, ArgbColor color)
{
    // A key that is not among the custom colour fields is ignored, so nothing is stored and the
    // preset stays as it was.
    bool known = false;
    for (const MobileCustomColorField &field : MobileThemePresets::customColorFields())
        known = known || field.key == key;
    if (!known)
        co_return;
    CustomColors next = MobileThemePresets::normalizeCustomPalette(_customPalette);
    // Replaces the one colour and keeps the others.
    next.insert(key, color);
    // Must be set before updateThemeScheme, which builds the custom preset from it and redraws the
    // panel.
    _customPalette = next;
    config().writeConfig(mobile_theme_keys::customPalette, QVariant(MobileThemePresets::encodeCustomPalette(next)));
    co_await updateThemeScheme(QStringLiteral("custom"));
}

// Stores the default colours and applies them through the custom preset, so that preset stays
// selected and its panel open.
QCoro::Task<void> MobileThemeSheet::resetCustomPalette()
{
    _customPalette = MobileThemePresets::defaultCustomColors();
    config().writeConfig(mobile_theme_keys::customPalette,
                         QVariant(MobileThemePresets::encodeCustomPalette(_customPalette)));
    co_await updateThemeScheme(QStringLiteral("custom"));
}

void MobileThemeSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The shape runs 18 past the lower edge, the same as its corner radius, so the lower corners
    // fall outside the widget and only the upper ones look round. At a height of 600 it reaches to
    // 618.
    panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 18), 18, 18);
    p.fillPath(panel, k.surface);
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    // Centres the handle at y 12, so it covers 10 to 14. In a sheet 400 wide it runs from x 179 to
    // 221.
    handle.moveCenter(QPointF(width() / 2.0, 10 + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.30));
}

// Wraps the sheet in a host that dims what lies behind with black at 71 of 255, about 28 percent.
// The sheet only signals that it wants to close; this connection turns the signal into the
// dismissal.
BottomSheetHost *MobileThemeSheet::createHost(QWidget *context, MobileThemeSheet *sheet)
{
    auto *host = new MobileDimmedSheetHost(context, sheet, kMaxShare, QColor(0, 0, 0, 71));
    connect(sheet, &MobileThemeSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// Finishes when the dialog does. The callback runs after each applied change while the sheet is in
// use, not once at the end, so it may be called several times or not at all.
QCoro::Task<void> showMobileThemeSheet(QWidget *context, std::function<void()> onChanged,
                                       MobileThemeSheet::Opening opening)
{
    auto *sheet = new MobileThemeSheet(std::move(onChanged), opening);
    co_await showDesktopDialog(MobileThemeSheet::createHost(context, sheet));
}

} // namespace tavrio
