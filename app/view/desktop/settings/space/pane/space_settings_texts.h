/*
 * Fixed Chinese wording for the space list, its cards and the switch and delete confirmations,
 * held as constants in one namespace. Some entries are whole labels, others are fragments that
 * need text from the caller before or after them.
 */
#pragma once

#include <QString>

namespace tavrio::space_settings_texts {

// Inline variables, so the sources that include this header share one object for each text.
inline const QString kTitle = QStringLiteral("空间配置");
inline const QString kSubtitle = QStringLiteral("管理本地空间、同步服务和当前工作空间。");
inline const QString kEmpty = QStringLiteral("暂无空间配置");
inline const QString kUnnamed = QStringLiteral("未命名空间");
inline const QString kCurrentBadge = QStringLiteral("当前");
inline const QString kImport = QStringLiteral("导入数据");
inline const QString kImportCurrentOnly = QStringLiteral("仅可导入到当前空间");
inline const QString kConfigureSync = QStringLiteral("配置同步");
inline const QString kCurrentSpace = QStringLiteral("当前空间");
inline const QString kSwitch = QStringLiteral("切换");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kOpenDetail = QStringLiteral("空间详情");

inline const QString kSwitchTitle = QStringLiteral("切换工作空间");
inline const QString kNameLabel = QStringLiteral("空间名称：");
inline const QString kPathLabel = QStringLiteral("存储路径：");
inline const QString kNotSet = QStringLiteral("未设置");
inline const QString kCancel = QStringLiteral("取消");

inline const QString kDeleteTitle = QStringLiteral("确认删除");
// The question comes in two halves: the text that belongs in between goes after this one, and
// kDeleteQuestionEnd closes the sentence.
inline const QString kDeleteQuestionStart = QStringLiteral("确定要删除工作空间");
inline const QString kDeleteQuestionEnd = QStringLiteral("吗？");
inline const QString kDeleteWarning = QStringLiteral("此操作将同时删除本地文件夹，不可恢复！");
inline const QString kFolderLabel = QStringLiteral("文件夹路径：");
inline const QString kConfirmDelete = QStringLiteral("确认删除");

inline const QString kMissing = QStringLiteral("空间不存在");
inline const QString kDeleted = QStringLiteral("删除成功");
// Ends with a colon and a space, so the reason can be appended as it is.
inline const QString kDeleteFailed = QStringLiteral("删除失败: ");

// These three are prefixes too: the trailing space is part of the text, ready for what follows.
inline const QString kProtectedFolder = QStringLiteral("该文件夹受保护，不能删除: ");
inline const QString kFolderHoldsSpace = QStringLiteral("该文件夹包含其他空间的数据，不能删除: ");
inline const QString kRemoveFailed = QStringLiteral("无法删除: ");

} // namespace tavrio::space_settings_texts
