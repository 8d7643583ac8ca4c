#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QPushButton;

namespace tavrio {

class PrivacySettingsController;

class PrivacySettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("本地数据");
        static inline const QString description = QStringLiteral("管理缓存和临时文件，不影响账号与空间配置。");
        static inline const QString clear = QStringLiteral("清除缓存");
        static inline const QString clearDescription = QStringLiteral(
            "清除本地临时缓存数据，不会删除你的空间、文档和账号配置。");
    };

    PrivacySettingsView(PrivacySettingsController *controller, QWidget *parent = nullptr);
    QPushButton *clearButton() const { return _clear; }

protected:
    void build() override;
    void refresh() override;

private:
    PrivacySettingsController *controller() const;
    QPushButton *_clear = nullptr;
};

} // namespace tavrio
