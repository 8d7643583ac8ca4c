#pragma once

#include <QString>

namespace tavrio::employee_skill_text {

inline const QString kCountSuffix = QStringLiteral(" 个技能");
inline const QString kAddSkill = QStringLiteral("添加技能");
inline const QString kEmptyTitle = QStringLiteral("暂无技能");
inline const QString kEmptyText = QStringLiteral("添加技能以扩展AI伙伴的能力");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kToggleName = QStringLiteral("启用技能");
inline const QString kFolderBadge = QStringLiteral("Folder");
inline const QString kMcpBadge = QStringLiteral("MCP");
inline const QString kGlobalBadge = QStringLiteral("全局");

inline const QString kAddTitle = QStringLiteral("添加 Folder 技能");
inline const QString kEditTitle = QStringLiteral("编辑 Folder 技能");
inline const QString kNameLabel = QStringLiteral("技能名称（自动从文件夹提取）");
inline const QString kDescriptionLabel = QStringLiteral("描述");
inline const QString kDescriptionHint = QStringLiteral("输入技能描述（可选）");
inline const QString kPathLabel = QStringLiteral("技能文件夹路径");
inline const QString kPathHint = QStringLiteral("点击右侧按钮选择文件夹");
inline const QString kBrowse = QStringLiteral("浏览");
inline const QString kNeedsEntry = QStringLiteral("文件夹中需包含 SKILL.md 文件");
inline const QString kEntryMissingHint = QStringLiteral("该文件夹中未找到 SKILL.md 文件，请确认选择正确");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameMissing = QStringLiteral("请输入技能名称");
inline const QString kPathMissing = QStringLiteral("请输入文件夹路径");
inline const QString kEntryMissing = QStringLiteral("文件夹中未找到 SKILL.md");
inline const QString kUnpackFailed = QStringLiteral("解压压缩包失败");
inline const QString kPickFolderTitle = QStringLiteral("选择技能文件夹");
inline const QString kRemoteDevice = QStringLiteral("远程设备");

inline const QString kSourceTitle = QStringLiteral("选择来源");
inline const QString kSourceFolder = QStringLiteral("选择文件夹");
inline const QString kSourceFolderText = QStringLiteral("从本地或远程设备选择已有的技能文件夹");
inline const QString kSourceZip = QStringLiteral("选择压缩包");
inline const QString kSourceZipText = QStringLiteral("从 .zip 压缩包导入，自动解压到技能目录");

} // namespace tavrio::employee_skill_text
