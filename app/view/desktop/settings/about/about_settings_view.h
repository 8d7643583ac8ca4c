#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QLabel;
class QPushButton;

namespace tavrio {

class AboutSettingsController;
class ProgressRing;
class SettingsTextPair;

class AboutSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString version = QStringLiteral("版本");
        static inline const QString versionDescription = QStringLiteral("当前版本号");
        static inline const QString update = QStringLiteral("检查更新");
        static inline const QString updateIdle = QStringLiteral("检查是否有新版本");
        static inline const QString updateFound = QStringLiteral("发现新版本 ");
        static inline const QString website = QStringLiteral("官方网站");
        static inline const QString websiteDescription = QStringLiteral("访问 Tavrio 官网了解更多");
        static inline const QString visit = QStringLiteral("访问官网");
    };

    AboutSettingsView(AboutSettingsController *controller, QWidget *parent = nullptr);

    QPushButton *checkButton() const { return _check; }
    QPushButton *websiteButton() const { return _website; }
    SettingsTextPair *updateTexts() const { return _updateTexts; }
    QWidget *spinner() const { return _spinner; }
    QWidget *updateDot() const { return _dot; }

protected:
    void build() override;
    void refresh() override;

private:
    AboutSettingsController *controller() const;

    QPushButton *_check = nullptr;
    // The keys were on 检查更新 as the check began.
    bool _keysOnCheck = false;
    QPushButton *_website = nullptr;
    SettingsTextPair *_updateTexts = nullptr;
    QWidget *_spinner = nullptr;
    QWidget *_dot = nullptr;
};

} // namespace tavrio
