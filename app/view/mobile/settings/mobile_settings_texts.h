/*
 * Keeps the wording of the settings page in one namespace of constants that any file can include.
 * Names such as title, language and about are very common, so use them qualified or through a
 * namespace alias to avoid clashes with local names.
 */
#pragma once

#include <QString>

namespace tavrio::mobile_settings_texts {

// The inline keyword gives the whole program one object per string; a plain const at namespace
// scope would give each including source file its own.
inline const QString title = QStringLiteral("设置");
inline const QString subtitle = QStringLiteral("通用、同步、AI 与日志");
inline const QString appearance = QStringLiteral("外观");
inline const QString colourTheme = QStringLiteral("配色主题");
inline const QString themeSize = QStringLiteral("主题大小");
inline const QString general = QStringLiteral("通用");
inline const QString openLastPage = QStringLiteral("启动时打开上次页面");
// A name ending in Hint is the longer explanation of the label with the same name minus the
// suffix, so change the two together.
inline const QString openLastPageHint = QStringLiteral("应用启动后恢复最近查看的页面");
inline const QString language = QStringLiteral("语言");
inline const QString sync = QStringLiteral("同步");
inline const QString realTime = QStringLiteral("实时同步间隔");
inline const QString scheduled = QStringLiteral("定时同步间隔");
// The leading space here and in minutes belongs to the text, so a number can go directly in front:
// 30 becomes "30 秒".
inline const QString seconds = QStringLiteral(" 秒");
inline const QString minutes = QStringLiteral(" 分钟");
inline const QString ai = QStringLiteral("AI");
inline const QString aiConfig = QStringLiteral("AI 模型配置");
inline const QString aiConfigHint = QStringLiteral("管理平台、模型和默认参数");
inline const QString logs = QStringLiteral("日志");
inline const QString systemLog = QStringLiteral("系统日志");
inline const QString systemLogHint = QStringLiteral("查看应用运行日志");
inline const QString about = QStringLiteral("关于");
inline const QString checkUpdate = QStringLiteral("检查更新");
// This and upToDate word the two outcomes of the check that checkUpdate names.
inline const QString updateFound = QStringLiteral("发现新版本");
inline const QString upToDate = QStringLiteral("当前已是最新版本");
inline const QString newVersion = QStringLiteral("新版本");
inline const QString privacy = QStringLiteral("隐私");
inline const QString clearCache = QStringLiteral("清除缓存");
inline const QString clearCacheHint = QStringLiteral("清除应用缓存数据");
inline const QString legal = QStringLiteral("法律信息");
inline const QString privacyPolicy = QStringLiteral("隐私政策");
inline const QString privacyPolicyHint = QStringLiteral("查看隐私政策");
inline const QString terms = QStringLiteral("用户协议");
inline const QString termsHint = QStringLiteral("查看用户协议");

} // namespace tavrio::mobile_settings_texts
