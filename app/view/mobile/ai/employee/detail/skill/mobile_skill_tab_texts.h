/*
 * Keeps the skill tab's wording and badge colours in one place, as inline constants that all
 * including sources share as single objects.
 */
#pragma once

#include <QColor>
#include <QString>

namespace tavrio::mobile_skill_tab_texts {

inline const QString kEmptyTitle = QStringLiteral("暂无技能");
inline const QString kEmptyText = QStringLiteral("添加技能以扩展AI伙伴的能力");
// Goes to the list frame together with the shorter kAdd, so a change of wording has to be made in
// both.
inline const QString kAddSkill = QStringLiteral("添加技能");
inline const QString kListTitle = QStringLiteral("技能列表");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
// Serves as both the button's accessible name and its tooltip, as kDelete does; kToggle is just an
// accessible name.
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kToggle = QStringLiteral("启用");

inline const QString kFolderTypeText = QStringLiteral("Folder 技能会从包含 SKILL.md 的文件夹或 ZIP 压缩包导入。");
inline const QString kConfigTypeText = QStringLiteral("Config 技能用于为员工补充固定提示词和能力配置。");
inline const QString kBasics = QStringLiteral("基础信息");
inline const QString kName = QStringLiteral("技能名称");
inline const QString kNameHint = QStringLiteral("自动从文件夹提取");
inline const QString kDescription = QStringLiteral("描述");
inline const QString kDescriptionHint = QStringLiteral("描述这个技能的用途（可选）");
inline const QString kSource = QStringLiteral("来源");
inline const QString kFolderPath = QStringLiteral("文件夹路径");
inline const QString kFolderHint = QStringLiteral("点击右侧按钮选择文件夹");
inline const QString kBrowse = QStringLiteral("浏览");
// States the requirement, while kNeedsEntry's counterparts kNoEntryLine and kNoEntry report that
// SKILL.md was not found, in a long and a short form.
inline const QString kNeedsEntry = QStringLiteral("文件夹中需包含 SKILL.md 文件");
inline const QString kNoEntryLine = QStringLiteral("该文件夹中未找到 SKILL.md 文件，请确认选择正确");
inline const QString kNameMissing = QStringLiteral("请输入技能名称");
inline const QString kFolderMissing = QStringLiteral("请选择文件夹路径");
inline const QString kNoEntry = QStringLiteral("文件夹中未找到 SKILL.md");
inline const QString kUnpackFailed = QStringLiteral("解压压缩包失败");
// A prefix: it ends in a colon and a space so that the error detail can follow directly.
inline const QString kSaveFailed = QStringLiteral("保存失败: ");
inline const QString kPickFolderTitle = QStringLiteral("选择技能文件夹");
inline const QString kPickArchiveTitle = QStringLiteral("选择压缩包");
inline const QString kRemoteDevice = QStringLiteral("远程设备");
inline const QString kNoController = QStringLiteral("技能标签页已关闭");

// Badge colours mark the skill type, the same in both themes.
inline const QColor kOrange(0xFF, 0x98, 0x00);
inline const QColor kGreen(0x4C, 0xAF, 0x50);
// The fallback colour, used for a type that is neither "folder" nor "config".
inline const QColor kGrey(0x9E, 0x9E, 0x9E);

} // namespace tavrio::mobile_skill_tab_texts
