/*
 * Holds the page's visible strings, where the card titles also serve as accessible names of the
 * controls and as the keys by which MobileThemePage::card finds a card. Two equal titles would
 * make that lookup return only the first card.
 */
#pragma once

#include <QString>

namespace tavrio::mobile_theme_page_texts {

inline const QString title = QStringLiteral("主题");
inline const QString darkMode = QStringLiteral("深色模式");
inline const QString darkModeHint = QStringLiteral("使用深色主题");
inline const QString fontSize = QStringLiteral("字体大小");
inline const QString fontSizeHint = QStringLiteral("调整界面字体大小");
inline const QString themeColor = QStringLiteral("主题颜色");
inline const QString themeColorHint = QStringLiteral("选择应用的主题颜色");
inline const QString wallpaper = QStringLiteral("壁纸");
inline const QString wallpaperHint = QStringLiteral("选择应用背景图片");
inline const QString pickWallpaper = QStringLiteral("点击选择壁纸");
// This text and those for opacity and mask appear only while a wallpaper is shown.
inline const QString clearWallpaper = QStringLiteral("清除壁纸");
inline const QString opacity = QStringLiteral("壁纸透明度");
inline const QString opacityHint = QStringLiteral("调整壁纸的透明度");
inline const QString mask = QStringLiteral("壁纸遮罩");
inline const QString maskHint = QStringLiteral("添加颜色遮罩减少壁纸干扰");
inline const QString animations = QStringLiteral("启用动画");
inline const QString animationsHint = QStringLiteral("启用界面过渡动画效果");

} // namespace tavrio::mobile_theme_page_texts
