/*
 * Fixed Chinese wording of the tag sheet, as inline constants shared by all including files;
 * kAddPrefix is completed with the typed query.
 */
#pragma once

#include <QString>

namespace tavrio::tag_picker_texts {

inline const QString kTitle = QStringLiteral("选择标签");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kHint = QStringLiteral("搜索标签");
inline const QString kClear = QStringLiteral("清空");
inline const QString kAddPrefix = QStringLiteral("添加标签：");
inline const QString kEmpty = QStringLiteral("暂无匹配标签");

} // namespace tavrio::tag_picker_texts
