#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace tavrio {

class ChromeIconButton;

// The two trailing buttons of the document pages' title bar: global search,
// and settings with a badge while a newer version is out.
struct DocTitleBarActions
{
    static inline const QString kSearchTip = QStringLiteral("全局搜索");
    static inline const QString kSettingsTip = QStringLiteral("设置");
    static inline const QString kUpdateTip = QStringLiteral("有新版本可用");

    ChromeIconButton *search = nullptr;
    ChromeIconButton *settings = nullptr;

    // Buttons made for `context`'s window; `gap` px between them.
    static DocTitleBarActions make(QWidget *context, int gap);
    std::vector<QWidget *> widgets() const;
    int gap = 8;
};

} // namespace tavrio
