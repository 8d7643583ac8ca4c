/*
 * Collects the display texts of the project tab in one place, as inline constants that all
 * including sources share, plus one function that builds the delete question. Some of them serve
 * as more than display text, as noted below.
 */
#pragma once

#include <QString>

namespace tavrio::project_tab_texts {

inline const QString kTitle = QStringLiteral("项目管理");
inline const QString kSubtitle = QStringLiteral("跨设备同步 · 会话上下文可绑定");
inline const QString kRefresh = QStringLiteral("刷新项目列表");
inline const QString kCreate = QStringLiteral("创建项目");
// Serves as both the hint and the accessible name of the search field.
inline const QString kSearchHint = QStringLiteral("搜索项目...");
inline const QString kNoMatchTitle = QStringLiteral("未找到匹配的项目");
inline const QString kNoMatchText = QStringLiteral("尝试其他搜索关键词");
inline const QString kEmptyTitle = QStringLiteral("暂无项目");
inline const QString kEmptyText = QStringLiteral("点击 + 创建第一个项目");
inline const QString kLoading = QStringLiteral("加载中...");
inline const QString kLoadFailed = QStringLiteral("加载失败");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kSelectHint = QStringLiteral("选择一个项目查看详情");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kNameLabel = QStringLiteral("项目名称");
inline const QString kDescriptionLabel = QStringLiteral("描述");
inline const QString kWorkPathLabel = QStringLiteral("工作路径");
inline const QString kGitUrlLabel = QStringLiteral("Git URL");
// The leading space sets the mark off from the label. It goes into rich text without escaping, so
// it must stay free of markup characters.
inline const QString kRequiredMark = QStringLiteral(" *");
inline const QString kFieldHint = QStringLiteral("点击输入");
inline const QString kOptionalHint = QStringLiteral("点击输入（可选）");
inline const QString kOtherInfo = QStringLiteral("其他信息");
// This and the next three are also the lookup keys of the info rows, so they must differ from one
// another.
inline const QString kIdLabel = QStringLiteral("ID");
inline const QString kSpaceIdLabel = QStringLiteral("空间ID");
inline const QString kCreateTimeLabel = QStringLiteral("创建时间");
inline const QString kUpdateTimeLabel = QStringLiteral("更新时间");
inline const QString kDialogDescription = QStringLiteral("描述（可选）");
inline const QString kDialogWorkPath = QStringLiteral("工作路径（可选）");
inline const QString kDialogGitUrl = QStringLiteral("Git URL（可选）");
inline const QString kEnterName = QStringLiteral("请输入项目名称");
inline const QString kConfirmTitle = QStringLiteral("确认删除");

inline QString confirmDeleteText(const QString &title)
{
    // Joined by + rather than arg(), so a title containing "%1" stays as typed. The title "A"
    // gives 确定要删除项目「A」吗？此操作不可撤销。
    return QStringLiteral("确定要删除项目「") + title + QStringLiteral("」吗？此操作不可撤销。");
}

} // namespace tavrio::project_tab_texts
