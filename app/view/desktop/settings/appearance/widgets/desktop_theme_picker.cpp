#include "app/view/desktop/settings/appearance/widgets/desktop_theme_picker.h"

#include "app/service/theme/desktop_theme_presets.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_preview_card.h"
#include "app/view/desktop/settings/blocks/dialog_leading_icon.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

using namespace settings_paint;

DesktopThemePicker::DesktopThemePicker(const QString &currentId, std::function<void(const QString &)> onSelect,
                                       QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new DialogLeadingIcon(QStringLiteral("palette")));
    header->addWidget(new SettingsTextPair({kTitle, {}, 16}), 1);
    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, tokens().titlebarIconButtonStyle(), this);
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleLabel(QStringLiteral("关闭"));
    close->setFocusPolicy(Qt::StrongFocus);
    connect(close, &QAbstractButton::clicked, this, &DesktopThemePicker::closeRequested);
    header->addWidget(close);
    column->addLayout(header);

    QScrollArea *scroll = settingsScrollArea(this);
    _grid = new QWidget;
    new QGridLayout(_grid);
    for (const DesktopThemePreset &preset : DesktopThemePresets::all()) {
        auto *card = new DesktopThemePreviewCard(preset, preset.id == currentId, false, _grid);
        const QString id = preset.id;
        connect(card, &QAbstractButton::clicked, this, [onSelect, id] {
            if (onSelect)
                onSelect(id);
        });
        _cards.push_back(card);
    }
    setScrollContent(scroll, _grid);
    column->addWidget(scroll, 1);
    layOut();
}

void DesktopThemePicker::layOut()
{
    // The grid's own width lags behind the dialog's while it is laid out.
    const int columns = columnsFor(width() - 40 - SettingsScrollBar::kThickness);
    if (columns == _columns)
        return;
    _columns = columns;
    auto *grid = static_cast<QGridLayout *>(_grid->layout());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    for (DesktopThemePreviewCard *card : _cards)
        grid->removeWidget(card);
    for (int i = 0; i < int(_cards.size()); ++i)
        grid->addWidget(_cards[std::size_t(i)], i / columns, i % columns);
}

void DesktopThemePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DesktopThemePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    roundedBox(p, rect(), 12, tokens().surfaceColor(), tokens().neutralLineColor(0.10));
}

QCoro::Task<void> DesktopThemePicker::show(QWidget *context, const QString &currentId,
                                           std::function<QCoro::Task<void>(QString id)> onSelect)
{
    QPointer<DesktopDialogHost> host;
    auto *picker = new DesktopThemePicker(currentId, [&host, onSelect](const QString &id) {
        QPointer<DesktopDialogHost> guard = host;
        auto run = [guard, onSelect, id]() -> QCoro::Task<void> {
            if (onSelect)
                co_await onSelect(id);
            if (guard)
                guard->dismiss();
        };
        run();
    });
    host = new DesktopDialogHost(context, picker);
    connect(picker, &DesktopThemePicker::closeRequested, host.data(), &DesktopDialogHost::dismiss);
    const QSize window = host->size();
    picker->setFixedSize(std::min(760, std::max(320, window.width() - 64)),
                         std::min(620, std::max(320, window.height() - 48)));
    co_await showDesktopDialog(host);
}

} // namespace tavrio
