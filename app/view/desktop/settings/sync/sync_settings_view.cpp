#include "app/view/desktop/settings/sync/sync_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_value_slider.h"
#include "app/view/desktop/settings/sync/sync_settings_controller.h"

#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kSyncDivisions = 11;

SettingsValueSlider *intervalSlider(int value, const QString &unit, std::function<void(int)> onChanged)
{
    const QString text = QString::number(value) + unit;
    return new SettingsValueSlider({text, double(value), double(SyncSettingsController::kMin),
                                    double(SyncSettingsController::kMax), kSyncDivisions, text,
                                    [onChanged](double v) { onChanged(int(v)); }});
}

} // namespace

SyncSettingsView::SyncSettingsView(SyncSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

SyncSettingsController *SyncSettingsView::controller() const
{
    return static_cast<SyncSettingsController *>(paneController());
}

void SyncSettingsView::build()
{
    _realTime = intervalSlider(controller()->realTimeInterval(), Texts::seconds,
                               [this](int v) { controller()->updateRealTimeInterval(v); });
    _scheduled = intervalSlider(controller()->scheduledInterval(), Texts::minutes,
                                [this](int v) { controller()->updateScheduledInterval(v); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new SettingsSection(new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("cloud_sync")),
                            {new SettingsItem({QStringLiteral("sync"), Texts::realTime, Texts::realTimeDescription,
                                               _realTime, std::nullopt, 320}),
                             new SettingsItem({QStringLiteral("schedule"), Texts::scheduled,
                                               Texts::scheduledDescription, _scheduled, std::nullopt, 320})}));
    column->addStretch(1);
}

void SyncSettingsView::refresh()
{
    auto show = [](SettingsValueSlider *slider, int value, const QString &unit) {
        const QString text = QString::number(value) + unit;
        slider->setValue(value, text, text);
    };
    show(_realTime, controller()->realTimeInterval(), Texts::seconds);
    show(_scheduled, controller()->scheduledInterval(), Texts::minutes);
}

} // namespace tavrio
