/*
 * Holds the Chinese interface texts of the skill library as shared constants, plus one function
 * that builds the delete question around a skill's name. Being inline, each constant is one object
 * for the whole program, however many sources include the header. The sources that use them take
 * the texts by name, so a wording changes here and nowhere else.
 */
#pragma once

#include <QString>

namespace tavrio::skill_library_texts {

inline const QString kTitle = QStringLiteral("技能管理");
inline const QString kSubtitle = QStringLiteral("全局技能库 · 支持员工绑定");
inline const QString kRefresh = QStringLiteral("刷新技能列表");
inline const QString kCreate = QStringLiteral("创建技能");
inline const QString kShop = QStringLiteral("技能商店");
inline const QString kSearchHint = QStringLiteral("搜索技能...");
// The no-match pair goes with a search that found nothing, the kEmptyTitle and kEmptyText pair
// with a library that has no skills; SkillListPanel chooses by whether a keyword is set.
inline const QString kNoMatchTitle = QStringLiteral("未找到匹配的技能");
inline const QString kNoMatchText = QStringLiteral("尝试其他搜索关键词");
inline const QString kEmptyTitle = QStringLiteral("暂无技能");
inline const QString kLoading = QStringLiteral("加载中...");
inline const QString kLoadFailed = QStringLiteral("加载失败");
inline const QString kRetry = QStringLiteral("重试");
// Points the user at the + in the panel's header, so it must change if that button's glyph does.
inline const QString kEmptyText = QStringLiteral("点击 + 创建第一个技能");
inline const QString kSelectHint = QStringLiteral("选择一个技能查看详情");

inline const QString kEnabled = QStringLiteral("已启用");
inline const QString kDisabled = QStringLiteral("已禁用");
inline const QString kToggleName = QStringLiteral("启用技能");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kDescriptionSection = QStringLiteral("描述");
inline const QString kConfigSection = QStringLiteral("配置");
inline const QString kInfoSection = QStringLiteral("信息");
inline const QString kNoConfig = QStringLiteral("无配置信息");
inline const QString kSourcePath = QStringLiteral("来源路径");
inline const QString kPrompt = QStringLiteral("提示词");
inline const QString kParameters = QStringLiteral("参数");
inline const QString kRequiresPermission = QStringLiteral("需要授权");
inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");
inline const QString kIdLabel = QStringLiteral("ID");
inline const QString kCreateTimeLabel = QStringLiteral("创建时间");
inline const QString kUpdateTimeLabel = QStringLiteral("更新时间");
inline const QString kConfirmTitle = QStringLiteral("确认删除");

inline const QString kAddTitle = QStringLiteral("添加技能");
inline const QString kEditTitle = QStringLiteral("编辑技能");
inline const QString kNameLabel = QStringLiteral("技能名称（自动从文件夹提取）");
// Same wording as kDescriptionSection but a constant of its own, so either can change without the
// other.
inline const QString kDescriptionLabel = QStringLiteral("描述");
inline const QString kDescriptionHint = QStringLiteral("输入技能描述（可选）");
inline const QString kPathLabel = QStringLiteral("技能路径");
inline const QString kPathHint = QStringLiteral("输入或选择技能路径");
inline const QString kBrowse = QStringLiteral("浏览");
inline const QString kEntryNote = QStringLiteral("技能目录需包含 SKILL.md 文件");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameMissing = QStringLiteral("请输入技能名称");
inline const QString kPathMissing = QStringLiteral("请选择或输入技能路径");
inline const QString kUnpackFailed = QStringLiteral("解压压缩包失败");
inline const QString kPickFolderTitle = QStringLiteral("选择技能目录");

inline const QString kSourceTitle = QStringLiteral("选择来源");
inline const QString kSourceFolder = QStringLiteral("选择目录");
inline const QString kSourceFolderText = QStringLiteral("从本地选择已有的技能目录");
inline const QString kSourceZip = QStringLiteral("选择压缩包");
inline const QString kSourceZipText = QStringLiteral("从 .zip 压缩包导入，自动解压到技能目录");

// The name goes in unchanged between the corner brackets: "pdf" gives 确定要删除技能「pdf」吗？此操作不可撤销。 An
// empty name leaves the brackets empty.
inline QString confirmDeleteText(const QString &name)
{
    return QStringLiteral("确定要删除技能「") + name + QStringLiteral("」吗？此操作不可撤销。");
}

} // namespace tavrio::skill_library_texts
