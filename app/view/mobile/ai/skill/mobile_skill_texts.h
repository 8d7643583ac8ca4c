/*
 * Keeps the wording of the skill pages in one place, as inline constants that all including files
 * share. Texts ending in a colon and a space are prefixes for a reason; the others stand alone.
 * Two messages are taken from GlobalSkillLibrarySync, so they read the same wherever that class
 * uses them.
 */
#pragma once

#include "app/service/ai/global_skill_library_sync.h"

#include <QString>

// The Chinese texts of the global skill library page, its edit page and the
// skill source sheet.
namespace tavrio::mobile_skill_texts {

inline const QString kListTitle = QStringLiteral("技能管理");
// Labels both the page's menu button and the more button on each tile.
inline const QString kMore = QStringLiteral("更多操作");
inline const QString kAddSkill = QStringLiteral("添加技能");
inline const QString kEmptyTitle = QStringLiteral("暂无技能");
// Names the bottom right corner and the plus sign, so it has to change if placeAddButton() or the
// button's icon does.
inline const QString kEmptyHint = QStringLiteral("点击右下角 + 添加技能");
inline const QString kEditSkill = QStringLiteral("编辑技能");
inline const QString kEditSkillHint = QStringLiteral("修改名称或来源路径");
inline const QString kDeleteSkill = QStringLiteral("删除技能");
// Describes the second sheet that showDeleteConfirmSheet() opens.
inline const QString kDeleteSkillHint = QStringLiteral("通过底部菜单确认删除");
inline const QString kConfirmDelete = QStringLiteral("确认删除");
// A function because the name sits inside the sentence: "pdf" gives 删除“pdf”，此操作不可撤销.
inline QString deleteWarning(const QString &name)
{
    return QStringLiteral("删除“") + name + QStringLiteral("”，此操作不可撤销");
}
inline const QString kSyncRefresh = QStringLiteral("同步并刷新");
inline const QString kSyncRefreshHint = QStringLiteral("从在线设备同步 Folder 技能");

inline const QString kAdded = QStringLiteral("Folder 技能已添加");
// The reason goes directly after the trailing space, so keep that space when rewording.
inline const QString kAddFailed = QStringLiteral("添加 Folder 技能失败: ");
inline const QString kUpdated = QStringLiteral("Folder 技能已更新");
inline const QString kUpdateFailed = QStringLiteral("更新 Folder 技能失败: ");
inline const QString kDeleted = QStringLiteral("技能已删除");
inline const QString kDeleteFailed = QStringLiteral("删除技能失败: ");
inline const QString kUnzipFailed = QStringLiteral("解压 ZIP 失败: ");
// Reworded in GlobalSkillLibrarySync, not here.
inline const QString kManagerFailed = GlobalSkillLibrarySync::kManagerFailedPrefix;
inline const QString kLoadFailed = QStringLiteral("加载技能列表失败: ");
// The heading of the failure page, which shows the reason on its own below; kLoadFailed is the
// prefix form.
inline const QString kLoadFailedTitle = QStringLiteral("加载失败");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kDeviceMissing = GlobalSkillLibrarySync::kDeviceMissing;

inline const QString kAddTitle = QStringLiteral("添加 Folder 技能");
inline const QString kEditTitle = QStringLiteral("编辑 Folder 技能");
inline const QString kTypeText = QStringLiteral("Folder 技能会从包含 SKILL.md 的文件夹或 ZIP 压缩包导入。");
inline const QString kBasics = QStringLiteral("基础信息");
inline const QString kName = QStringLiteral("技能名称");
inline const QString kNameHint = QStringLiteral("自动从文件夹提取");
inline const QString kSource = QStringLiteral("来源");
inline const QString kFolderPath = QStringLiteral("文件夹路径");
inline const QString kFolderHint = QStringLiteral("点击下方按钮选择文件夹或 ZIP");
inline const QString kPickSource = QStringLiteral("选择来源");
inline const QString kNeedsEntry = QStringLiteral("文件夹中需包含 SKILL.md 文件。");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameMissing = QStringLiteral("请输入技能名称");
inline const QString kFolderMissing = QStringLiteral("请选择文件夹路径");
// A complete message with no reason after it, unlike kUnzipFailed.
inline const QString kUnpackFailed = QStringLiteral("解压压缩包失败");
inline const QString kSaveFailed = QStringLiteral("保存失败: ");
inline const QString kPickFolderTitle = QStringLiteral("选择技能文件夹");

// The sheet's title, followed by the titles of its two tiles, which double as their accessible
// names.
inline const QString kSourceSheet = QStringLiteral("选择技能来源");
inline const QString kSourceFolder = QStringLiteral("选择文件夹");
inline const QString kSourceZip = QStringLiteral("选择压缩包");

} // namespace tavrio::mobile_skill_texts
