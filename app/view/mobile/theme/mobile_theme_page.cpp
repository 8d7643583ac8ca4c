/*
 * Lays out the appearance page as a column of cards under a top bar, each control starting from
 * the controller's value and sending changes back to the controller. The frame with bar and scroll
 * area is made once, while the cards inside it are thrown away and made anew on each rebuild, so
 * widget pointers are good only until the next one. A slider held down suspends this replacement,
 * and its release makes up for it. The wallpaper sheet runs as a coroutine whose actions reach the
 * controller and the dialog through weak pointers, because either may be gone when a wait ends.
 */
#include "app/view/mobile/theme/mobile_theme_page.h"

#include "app/route/app_router.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/theme/mobile_background_image_picker_sheet.h"
#include "app/view/mobile/theme/mobile_color_picker_item.h"
#include "app/view/mobile/theme/mobile_mask_color_item.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/theme/mobile_theme_card.h"
#include "app/view/mobile/theme/mobile_theme_colors.h"
#include "app/view/mobile/theme/mobile_theme_page_texts.h"
#include "app/view/mobile/theme/mobile_wallpaper_preview.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace tavrio {

namespace t = mobile_theme_page_texts;

namespace {

using Host = QPointer<DesktopDialogHost>;

// The theme's primary colour is copied into the palette here, so a label does not follow a later
// theme change by itself; the rebuild makes a new one. The fixed width keeps the slider beside it
// from shifting when the number gets longer or shorter.
QLabel *valueLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(MobileKitStyle::font(14, QFont::DemiBold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, MobileKitStyle::current().primary);
    label->setPalette(pal);
    label->setFixedWidth(40);
    return label;
}

// Both widgets become children of the returned line, which has no parent until the caller adds it
// to a card.
QWidget *sliderLine(QLabel *value, QSlider *slider)
{
    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(value);
    h->addWidget(slider, 1);
    return line;
}

// Rounds for display only. The opacity slider moves in twentieths, so its 21 positions share 11
// readings and neighbouring steps can show the same number.
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Arguments are taken by value because they must outlive the wait. The host comes as a shared
// slot, since the dialog is created after the actions that close it; by the time this runs the
// slot is filled, or null again if the dialog has been destroyed.
QCoro::Task<void> selectThenClose(QPointer<MobileThemeController> controller, std::shared_ptr<Host> host, QString path)
{
    if (!controller)
        co_return;
    // The sheet stays open until the selection has finished. After this wait the controller is not
    // touched again, only the host, which is checked first.
    co_await controller->selectBackgroundImage(path);
    if (*host)
        (*host)->dismiss();
}

// Same order and same guards as selectThenClose: clear, wait, then dismiss the sheet if it still
// exists.
QCoro::Task<void> clearThenClose(QPointer<MobileThemeController> controller, std::shared_ptr<Host> host)
{
    if (!controller)
        co_return;
    co_await controller->clearBackgroundImage();
    if (*host)
        (*host)->dismiss();
}

} // namespace

// The controller must not be null, as it is read at once. A picker that is already set is kept, so
// a caller can replace the file dialog by filling imagePicker before making the page.
MobileThemePage::MobileThemePage(MobileThemeController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileThemePage"));
    if (!controller->imagePicker)
        controller->imagePicker = &MobileThemePage::pickFromGallery;
    initialize();
}

QCoro::Task<QString> MobileThemePage::pickFromGallery(QWidget *context)
{
    const std::optional<QString> path = co_await FileDialogService::openFile(
        context, QStringLiteral("选择图片"),
        FileFilter{QStringLiteral("图片"),
                   {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
                    QStringLiteral("bmp"), QStringLiteral("gif")}});
    // A dialog that yields no path becomes an empty string, which is how imagePicker reports that
    // nothing was picked.
    co_return path.value_or(QString());
}

// Finds a card by its exact visible title and gives null when there is none. The opacity and mask
// cards are missing while no wallpaper is shown, so null is a normal answer for them.
MobileThemeCard *MobileThemePage::card(const QString &title) const
{
    for (MobileThemeCard *c : _cards) {
        if (c->title() == title)
            return c;
    }
    return nullptr;
}

// Makes the parts that outlive a rebuild and then fills the scroll area for the first time. The
// rebuild at the end needs _scroll, so it has to come last.
void MobileThemePage::build()
{
    _bar = new MobileTopBar({t::title, {}, 17, [] { Routes::webRouter().pop(); }, {}});
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Leaves the viewport unpainted so that the BackgroundContainer around the frame shows through
    // between the cards.
    _scroll->viewport()->setAutoFillBackground(false);
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    rebuild();
}

void MobileThemePage::rebuild()
{
    MobileThemeController *c = controller();
    // A slider being dragged stays; only the numbers beside it follow.
    if ((_fontSlider && _fontSlider->isSliderDown()) || (_opacitySlider && _opacitySlider->isSliderDown())) {
        // The font label is part of every built content, but the opacity label exists only with a
        // wallpaper, hence the check on that one alone.
        _fontValue->setText(QString::number(c->fontSize));
        if (_opacityValue)
            _opacityValue->setText(oneDecimal(c->backgroundImageOpacity()));
        // Replacing the content now would take the slider out from under the pointer and end the
        // drag. The sliderReleased handlers call rebuild again once the slider counts as up.
        return;
    }
    // Focus is remembered as a position among the focusable widgets, because the widgets
    // themselves are replaced. It stays -1 on the first build, when there is no old content, and
    // when the focus lies outside the list.
    int focusIndex = -1;
    if (QWidget *old = _scroll->widget()) {
        auto focusables = old->findChildren<QWidget *>();
        focusables.removeIf([](QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });
        focusIndex = int(focusables.indexOf(focusWidget()));
    }
    // Read before the old content is taken out, since the scroll bar's range depends on the widget
    // in the area.
    const int scroll = _scroll->verticalScrollBar()->value();
    // A tapped control is still inside its own signal here: the old content goes later.
    if (QWidget *old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    QWidget *content = buildContent();
    _scroll->setWidget(content);
    // setWidget fills the content in the window colour, which would hide what lies below.
    content->setAutoFillBackground(false);
    // Gives the content its size now, so the scroll bar has its new range before the old value is
    // put back; a value beyond the range is cut to its end.
    content->adjustSize();
    _scroll->verticalScrollBar()->setValue(scroll);
    if (focusIndex >= 0) {
        auto focusables = content->findChildren<QWidget *>();
        focusables.removeIf([](QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });
        // The new content can hold fewer controls, for example after the wallpaper was cleared and
        // its button and cards went away.
        if (focusIndex < focusables.size())
            focusables[focusIndex]->setFocus(Qt::TabFocusReason);
    }
}

// Turns the controller's present values into a new, parentless widget tree and points the members
// at it. Each control gets its value before its signal is connected, so building the page never
// writes a setting back.
QWidget *MobileThemePage::buildContent()
{
    MobileThemeController *c = controller();
    const MobileKitStyle k = MobileKitStyle::current();
    QPointer<MobileThemePage> self(this);
    // These lists and pointers still refer to the previous content. The three set to null are
    // filled again only when there is a wallpaper; the other control pointers are overwritten on
    // every pass.
    _cards.clear();
    _colors.clear();
    _masks.clear();
    _opacitySlider = nullptr;
    _opacityValue = nullptr;
    _clear = nullptr;

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);
    auto add = [this, v](MobileThemeCard *card) {
        _cards << card;
        v->addWidget(card);
        return card;
    };

    _dark = new SettingsSwitch(c->darkMode);
    _dark->setAccessibleName(t::darkMode);
    connect(_dark, &QAbstractButton::toggled, this, [self](bool on) {
        if (self)
            self->controller()->updateDarkMode(on);
    });
    add(new MobileThemeCard(QStringLiteral("dark_mode"), t::darkMode, t::darkModeHint, _dark));

    auto *font = add(new MobileThemeCard(QStringLiteral("format_size"), t::fontSize, t::fontSizeHint));
    _fontValue = valueLabel(QString::number(c->fontSize));
    _fontSlider = new QSlider(Qt::Horizontal);
    _fontSlider->setAccessibleName(t::fontSize);
    _fontSlider->setFocusPolicy(Qt::StrongFocus);
    _fontSlider->setRange(12, 20);
    _fontSlider->setSingleStep(1);
    _fontSlider->setPageStep(1);
    // A size outside the slider's range is shown at its nearest end without being changed: a
    // stored 24 puts the handle at 20 while the label still reads 24.
    _fontSlider->setValue(std::clamp(c->fontSize, 12, 20));
    _fontSlider->setToolTip(QString::number(c->fontSize));
    connect(_fontSlider, &QSlider::valueChanged, this, [self](int size) {
        if (!self)
            return;
        // The tooltip is set before the controller is told, because the update may rebuild the
        // page and make _fontSlider point to another slider.
        self->_fontSlider->setToolTip(QString::number(size));
        self->controller()->updateFontSize(size);
    });
    connect(_fontSlider, &QSlider::sliderReleased, this, [self] {
        if (self)
            self->rebuild();
    });
    font->addContent(sliderLine(_fontValue, _fontSlider));

    auto *colors = add(new MobileThemeCard(QStringLiteral("palette"), t::themeColor, t::themeColorHint));
    auto *colorRow = new QWidget;
    // Each item has a margin of kMargin around it, so two neighbours already contribute it twice;
    // taking that off leaves 12 between what is seen.
    auto *colorWrap = new WrapLayout(colorRow, 12 - 2 * MobileColorPickerItem::kMargin);
    colorWrap->setContentsMargins(0, 0, 0, 0);
    for (const ThemeColorEntry &entry : themeColorTable()) {
        // White is left out in dark mode and black in light mode. The test uses the style in
        // force, not the controller's darkMode value.
        if ((k.dark && entry.name == QLatin1String("white")) || (!k.dark && entry.name == QLatin1String("black")))
            continue;
        auto *item = new MobileColorPickerItem(entry.name, entry.label, entry.argb, entry.name == c->themeColor);
        connect(item, &QAbstractButton::clicked, this, [self, name = entry.name] {
            if (self)
                self->controller()->updateThemeColor(name);
        });
        colorWrap->addWidget(item);
        _colors << item;
    }
    colors->addContent(colorRow);

    // Asked once and used for the preview and the cards below, so they agree. A path whose file is
    // missing counts as no wallpaper, and the preview gets no path then.
    const bool hasImage = c->hasBackgroundImage();
    auto *wallpaper = add(new MobileThemeCard(QStringLiteral("wallpaper"), t::wallpaper, t::wallpaperHint));
    _preview = new MobileWallpaperPreview({hasImage ? c->currentImage : std::nullopt,
                                           QStringLiteral("add_photo_alternate"), t::pickWallpaper, true, t::wallpaper,
                                           true});
    connect(_preview, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showBackgroundPicker();
    });
    wallpaper->addContent(_preview);
    if (hasImage) {
        _clear = new MobileThemeButton(QStringLiteral("close"), t::clearWallpaper, MobileThemeButton::Kind::text);
        _clear->setTextColour(k.error);
        connect(_clear, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->controller()->clearBackgroundImage();
        });
        auto *line = new QWidget;
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(_clear);
        h->addStretch(1);
        wallpaper->addContent(line, 6);

        auto *opacity = add(new MobileThemeCard(QStringLiteral("opacity"), t::opacity, t::opacityHint));
        const double value = c->backgroundImageOpacity();
        _opacityValue = valueLabel(oneDecimal(value));
        _opacitySlider = new QSlider(Qt::Horizontal);
        _opacitySlider->setAccessibleName(t::opacity);
        _opacitySlider->setFocusPolicy(Qt::StrongFocus);
        _opacitySlider->setRange(0, 20);
        _opacitySlider->setSingleStep(1);
        _opacitySlider->setPageStep(1);
        // Rounds to the nearest of 21 positions: a stored 0.33 gives 6.6 and lands on 7, where
        // cutting off would give 6. Values outside 0 to 1 are clamped first, so 1.4 lands on 20.
        _opacitySlider->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * 20)));
        _opacitySlider->setToolTip(oneDecimal(value));
        connect(_opacitySlider, &QSlider::valueChanged, this, [self](int step) {
            if (!self)
                return;
            // Twentieths: 0.05 a step, stored as that decimal exactly.
            const double value = step / 20.0;
            self->_opacitySlider->setToolTip(oneDecimal(value));
            self->controller()->updateBackgroundImageOpacity(value);
        });
        connect(_opacitySlider, &QSlider::sliderReleased, this, [self] {
            if (self)
                self->rebuild();
        });
        opacity->addContent(sliderLine(_opacityValue, _opacitySlider));

        auto *mask = add(new MobileThemeCard(QStringLiteral("layers"), t::mask, t::maskHint));
        auto *maskRow = new QWidget;
        auto *maskWrap = new WrapLayout(maskRow, 10 - 2 * mobile::MaskColorItem::kMargin);
        maskWrap->setContentsMargins(0, 0, 0, 0);
        const auto current = c->backgroundImageColor();
        for (std::uint32_t argb : wallpaperMaskColors()) {
            auto *item = new mobile::MaskColorItem(argb, current && current->argb() == argb);
            connect(item, &QAbstractButton::clicked, this, [self, argb] {
                if (!self)
                    return;
                // A fully transparent entry means no mask and is passed on as an empty optional;
                // an entry with some alpha is passed on as a colour.
                self->controller()->updateBackgroundImageColor(
                    qAlpha(argb) == 0 ? std::nullopt : std::optional(ArgbColor::fromArgb(argb)));
            });
            maskWrap->addWidget(item);
            _masks << item;
        }
        mask->addContent(maskRow);
    }

    v->addSpacing(4);
    _animations = new SettingsSwitch(c->enableAnimations);
    _animations->setAccessibleName(t::animations);
    connect(_animations, &QAbstractButton::toggled, this, [self](bool on) {
        if (self)
            self->controller()->updateEnableAnimations(on);
    });
    add(new MobileThemeCard(QStringLiteral("animation"), t::animations, t::animationsHint, _animations));
    v->addStretch(1);
    return content;
}

// Shows the sheet, waits for it to close, and opens the gallery afterwards if that was asked for.
// Selecting and clearing close the sheet, while removing a history picture leaves it open.
QCoro::Task<void> MobileThemePage::showBackgroundPicker()
{
    QPointer<MobileThemeController> ctl(controller());
    // The actions are handed to the sheet before its host exists, so they share this slot, which
    // is filled below once the host is made.
    auto host = std::make_shared<Host>();
    auto pickAfter = std::make_shared<bool>(false);
    MobileBackgroundImagePickerSheet::Actions actions;
    // Only notes the wish and closes the sheet; the gallery is opened after the wait below, so the
    // two dialogs are not stacked.
    actions.pick = [host, pickAfter] {
        *pickAfter = true;
        if (*host)
            (*host)->dismiss();
    };
    actions.select = [ctl, host](const QString &path) { selectThenClose(ctl, host, path); };
    actions.remove = [ctl](const QString &path) {
        if (ctl)
            ctl->removeBackgroundImage(path);
    };
    actions.clear = [ctl, host] { clearThenClose(ctl, host); };
    auto *sheet = new MobileBackgroundImagePickerSheet(ctl->currentImage, ctl->historyImages, actions);
    // The sheet shows the page's own list: a deletion drops the tile.
    QPointer<MobileBackgroundImagePickerSheet> shown(sheet);
    // The sheet is the connection's context, so the connection ends when the sheet is destroyed
    // and does not pile up over repeated openings.
    connect(ctl.data(), &ui_kit::MvcController::changed, sheet, [ctl, shown] {
        if (ctl && shown)
            shown->setHistory(ctl->historyImages);
    });
    *host = MobileBackgroundImagePickerSheet::createHost(this, sheet);
    // The page may be destroyed during this wait. What follows uses only the coroutine's own
    // locals, with the controller checked again.
    co_await showDesktopDialog(*host);
    if (*pickAfter && ctl)
        co_await ctl->pickBackgroundImage();
}

} // namespace tavrio
