#include "app/view/desktop/settings/appearance/appearance_settings_view.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"
#include "app/view/desktop/settings/appearance/widgets/background_image_picker_dialog.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_picker.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_preview_card.h"
#include "app/view/desktop/settings/appearance/widgets/mask_color_item.h"
#include "app/view/desktop/settings/appearance/widgets/pattern_picker_item.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/blocks/settings_value_slider.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrio {

using namespace settings_paint;

namespace {

QPushButton *outlinedButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("tavrioVariant", "outlined");
    return button;
}

} // namespace

AppearanceSettingsView::AppearanceSettingsView(AppearanceSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

AppearanceSettingsController *AppearanceSettingsView::controller() const
{
    return static_cast<AppearanceSettingsController *>(paneController());
}

void AppearanceSettingsView::build()
{
    _dark = new SettingsSwitch(controller()->darkMode());
    connect(_dark, &QAbstractButton::toggled, this, [this](bool on) { controller()->updateDarkMode(on); });

    _cardBox = new QWidget;
    _cardBox->setFixedSize(260, 48);
    new QHBoxLayout(_cardBox);
    _cardBox->layout()->setContentsMargins(0, 0, 0, 0);
    rebuildPresetCard();

    const QString size = QString::number(controller()->fontSize());
    _font = new SettingsValueSlider({size, double(controller()->fontSize()), 12, 20, 8, size,
                                     [this](double v) { controller()->updateFontSize(int(v)); }});
    _pattern = outlinedButton(AppearanceSettingsController::getPatternName(controller()->backgroundPattern()));
    connect(_pattern, &QPushButton::clicked, this, &AppearanceSettingsView::showPatternPicker);

    auto *imageControls = new QWidget;
    auto *imageRow = new QHBoxLayout(imageControls);
    imageRow->setContentsMargins(0, 0, 0, 0);
    auto *choose = outlinedButton(Texts::chooseImage);
    connect(choose, &QPushButton::clicked, this, &AppearanceSettingsView::showBackgroundPicker);
    imageRow->addWidget(choose);
    auto *clear = new ChromeIconButton(QStringLiteral("clear"), 18, tokens().iconButtonStyle(), imageControls);
    clear->setToolTip(Texts::clearImage);
    clear->setAccessibleLabel(Texts::clearImage);
    clear->setFocusPolicy(Qt::StrongFocus);
    connect(clear, &QAbstractButton::clicked, this, [this] { controller()->clearBackgroundImage(); });
    imageRow->addWidget(clear);
    _clear = clear;

    _opacity = new SettingsValueSlider({QString(), controller()->backgroundImageOpacity(), 0, 1, 20, QString(),
                                        [this](double v) { controller()->updateBackgroundImageOpacity(v); }});
    auto *swatches = new QWidget;
    auto *swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(6);
    for (std::uint32_t argb : AppearanceSettingsController::maskColors()) {
        auto *swatch = new MaskColorItem(argb, swatches);
        connect(swatch, &QAbstractButton::clicked, this, [this, argb] {
            controller()->updateBackgroundImageColor(qAlpha(argb) == 0 ? std::nullopt
                                                                       : std::optional(ArgbColor::fromArgb(argb)));
        });
        swatchRow->addWidget(swatch);
        _swatches.push_back(swatch);
    }

    _rows = {
        new SettingsItem(
            {QStringLiteral("dark_mode"), Texts::darkMode, QStringLiteral("切换为更适合低光环境的深色主题。"), _dark}),
        new SettingsItem({QStringLiteral("palette"), Texts::preset,
                          QStringLiteral("选择桌面端完整配色方案，可与深浅模式独立组合。"), _cardBox, std::nullopt,
                          kPresetCardMaxWidth}),
        new SettingsItem({QStringLiteral("format_size"), Texts::fontSize,
                          QStringLiteral("调整界面文字尺寸，让列表、标题和正文更适合你的阅读距离。"), _font,
                          std::nullopt, 320}),
        new SettingsItem({QStringLiteral("grid_on"), Texts::pattern,
                          QStringLiteral("选择界面背景的纹理样式，降低大面积空白带来的单调感。"), _pattern}),
        new SettingsItem({QStringLiteral("image"), Texts::image,
                          QStringLiteral("选择应用背景图片，适合为桌面端工作区加入更强的个人风格。"), imageControls}),
        new SettingsItem({QStringLiteral("opacity"), Texts::opacity,
                          QStringLiteral("调整壁纸的显示强度，避免干扰主要内容。"), _opacity, std::nullopt, 320}),
        new SettingsItem({QStringLiteral("layers"), Texts::mask,
                          QStringLiteral("添加颜色遮罩来压低图片噪声，让前景内容保持清晰。"), swatches, std::nullopt,
                          320}),
    };
    _opacityRow = _rows[5];
    _maskRow = _rows[6];
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new SettingsSection(new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("palette")),
                            {_rows.begin(), _rows.end()}));
    column->addStretch(1);
    refresh();
}

void AppearanceSettingsView::rebuildPresetCard()
{
    if (_card) {
        _card->hide();
        _card->deleteLater();
    }
    _card = new DesktopThemePreviewCard(controller()->desktopThemePreset(), true, true, _cardBox);
    // As wide as the preset's texts need, within the row's room for its control.
    _cardBox->setFixedWidth(std::min(_card->compactWidth(), kPresetCardMaxWidth));
    _cardBox->layout()->addWidget(_card);
    connect(_card, &QAbstractButton::clicked, this, [this] {
        QPointer<AppearanceSettingsController> c = controller();
        DesktopThemePicker::show(this, c->desktopPresetId(), [c](QString id) -> QCoro::Task<void> {
            if (c)
                co_await c->updateDesktopThemeScheme(id);
        });
    });
}

std::vector<SettingsItem *> AppearanceSettingsView::visibleRows() const
{
    std::vector<SettingsItem *> shown;
    for (SettingsItem *row : _rows) {
        if (!row->isHidden())
            shown.push_back(row);
    }
    return shown;
}

void AppearanceSettingsView::refresh()
{
    AppearanceSettingsController *c = controller();
    _dark->setOn(c->darkMode());
    if (_card->preset().id != c->desktopThemePreset().id)
        rebuildPresetCard();
    _card->update();
    const QString size = QString::number(c->fontSize());
    _font->setValue(c->fontSize(), size, size);
    _pattern->setText(AppearanceSettingsController::getPatternName(c->backgroundPattern()));
    const bool image = c->hasBackgroundImage();
    _clear->setVisible(image);
    _opacityRow->setVisible(image);
    _maskRow->setVisible(image);
    const double opacity = c->backgroundImageOpacity();
    const QString opacityText = QString::number(opacity, 'f', 1);
    _opacity->setValue(opacity, opacityText, opacityText);
    const auto mask = c->backgroundImageColor();
    for (QWidget *widget : _swatches) {
        auto *swatch = static_cast<MaskColorItem *>(widget);
        swatch->setSelected(mask && qAlpha(swatch->argb()) != 0 && mask->argb() == swatch->argb());
    }
}

void AppearanceSettingsView::showBackgroundPicker()
{
    BackgroundImagePickerDialog::show(this, controller());
}

void AppearanceSettingsView::showPatternPicker()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(10);
    QPointer<DesktopDialogHost> host;
    DesktopDialogFrameOptions options;
    options.title = Texts::patternDialog;
    options.width = 600;
    options.height = 500;
    options.scrollable = true;
    auto *frame = new DesktopDialogFrame(grid, options);
    host = new DesktopDialogHost(this, frame);
    connect(frame, &DesktopDialogFrame::closeRequested, host.data(), &DesktopDialogHost::dismiss);
    const auto &patterns = AppearanceSettingsController::patternOptions();
    for (int i = 0; i < int(patterns.size()); ++i) {
        const auto &[id, name] = patterns[std::size_t(i)];
        auto *tile = new PatternPickerItem(id, name, id == controller()->backgroundPattern(), grid);
        tile->setMinimumHeight(96);
        const QString chosen = id;
        connect(tile, &QAbstractButton::clicked, this, [this, chosen, host] {
            controller()->updateBackgroundPattern(chosen);
            if (host)
                host->dismiss();
        });
        layout->addWidget(tile, i / 3, i % 3);
    }
    showDesktopDialog(host);
}

} // namespace tavrio
