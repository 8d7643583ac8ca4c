#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

namespace tavrio {

class SettingsValueSlider;
class SyncSettingsController;

class SyncSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("同步节奏");
        static inline const QString description = QStringLiteral("平衡实时性和后台资源占用。");
        static inline const QString realTime = QStringLiteral("实时同步间隔");
        static inline const QString realTimeDescription = QStringLiteral(
            "设置实时同步的触发间隔。间隔越短，数据越及时，但后台工作更频繁。");
        static inline const QString scheduled = QStringLiteral("定时同步间隔");
        static inline const QString scheduledDescription = QStringLiteral(
            "设置定时同步的时间间隔，适合在不打断操作的情况下保持数据更新。");
        static inline const QString seconds = QStringLiteral(" 秒");
        static inline const QString minutes = QStringLiteral(" 分钟");
    };

    SyncSettingsView(SyncSettingsController *controller, QWidget *parent = nullptr);

    SettingsValueSlider *realTimeSlider() const { return _realTime; }
    SettingsValueSlider *scheduledSlider() const { return _scheduled; }

protected:
    void build() override;
    void refresh() override;

private:
    SyncSettingsController *controller() const;

    SettingsValueSlider *_realTime = nullptr;
    SettingsValueSlider *_scheduled = nullptr;
};

} // namespace tavrio
