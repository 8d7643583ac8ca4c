/*
 * Holds the fixed Chinese texts of the space detail dialog and declares the lookup that turns a
 * server type into its name. The constants are inline, so all sources that include them share one
 * QString per text.
 */
#pragma once

#include <QString>

namespace tavrio::space_detail_texts {

inline const QString kTitle = QStringLiteral("空间详情");
inline const QString kMissing = QStringLiteral("空间不存在");
// Ends in a colon and a space, so a reason can be appended directly.
inline const QString kLoadFailed = QStringLiteral("加载空间详情失败: ");
inline const QString kUnnamed = QStringLiteral("未命名空间");
inline const QString kNameLabel = QStringLiteral("空间名称");
inline const QString kNameHint = QStringLiteral("请输入空间名称");
inline const QString kEditName = QStringLiteral("修改空间名称");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameEmpty = QStringLiteral("空间名称不能为空");
inline const QString kSaved = QStringLiteral("修改成功");
// Ends like kLoadFailed, ready for a reason to follow.
inline const QString kSaveFailed = QStringLiteral("修改失败: ");
inline const QString kInfoTitle = QStringLiteral("基本信息");
inline const QString kPathLabel = QStringLiteral("文件夹路径");
inline const QString kNotSet = QStringLiteral("未设置");
inline const QString kCopyPath = QStringLiteral("复制路径");
inline const QString kCopied = QStringLiteral("已复制到剪贴板");
inline const QString kServerLabel = QStringLiteral("同步服务器");
inline const QString kCreateTimeLabel = QStringLiteral("创建时间");
inline const QString kKeyTitle = QStringLiteral("密钥配置");
inline const QString kKeyTypeLabel = QStringLiteral("密钥类型");
inline const QString kKeyNone = QStringLiteral("未配置");
inline const QString kKeyPublic = QStringLiteral("公开");
// Literally "not public", the counterpart of kKeyPublic.
inline const QString kKeyPrivate = QStringLiteral("非公开");
inline const QString kRefresh = QStringLiteral("刷新");

// The kind of a space's sync server, as the detail card names it.
QString serverKindName(const QString &serverType);

} // namespace tavrio::space_detail_texts
