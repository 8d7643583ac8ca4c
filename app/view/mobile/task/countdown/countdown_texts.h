/*
 * Holds the wording and the minute choices that the countdown's view, dialog, chips and time
 * button share.
 */
#pragma once

#include <QString>

#include <array>

namespace tavrio::countdown_texts {

inline const QString kStart = QStringLiteral("开始计时");
inline const QString kStop = QStringLiteral("停止计时");
inline const QString kRunning = QStringLiteral("计时中");
inline const QString kTimeout = QStringLiteral("已超时");
inline const QString kQuickPick = QStringLiteral("快速选择");
inline const QString kProgressPrefix = QStringLiteral("进度 ");
// Begins with a space because it is appended straight to the number.
inline const QString kMinutesSuffix = QStringLiteral(" 分钟");
inline const QString kDialogTitle = QStringLiteral("设置倒计时");
inline const QString kDialogHint = QStringLiteral("请输入倒计时(分钟)");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");

// In minutes. The view lays these out three to a row and the dialog four to a row, so both sets
// fill their last row.
inline constexpr std::array<int, 6> kViewChoices{10, 15, 25, 30, 45, 60};
inline constexpr std::array<int, 8> kDialogChoices{10, 15, 25, 30, 45, 60, 90, 120};

} // namespace tavrio::countdown_texts
