/*
 * Holds the Chinese interface texts of the project list, detail and create pages as shared
 * constants, plus two functions that put a project's title into a delete question. The constants
 * are inline, so the whole program shares one object per text however many sources include the
 * header.
 */
#pragma once

#include <QString>

namespace tavrio::mobile_project_texts {

inline const QString kListTitle = QStringLiteral("项目管理");
inline const QString kMore = QStringLiteral("更多操作");
inline const QString kCreateProject = QStringLiteral("创建项目");
inline const QString kEmptyTitle = QStringLiteral("暂无项目");
inline const QString kEmptyHint = QStringLiteral("点击右下角 + 创建项目");
inline const QString kLoadFailed = QStringLiteral("加载失败");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kRefresh = QStringLiteral("刷新项目");
inline const QString kRefreshHint = QStringLiteral("重新加载项目列表");
inline const QString kActionsTitle = QStringLiteral("项目操作");
inline const QString kOpen = QStringLiteral("打开项目");
inline const QString kOpenHint = QStringLiteral("查看项目详情");
inline const QString kDeleteProject = QStringLiteral("删除项目");
inline const QString kDeleteHint = QStringLiteral("通过底部菜单确认删除");
inline const QString kConfirmDelete = QStringLiteral("确认删除");
inline const QString kUnnamed = QStringLiteral("未命名项目");
// Texts named as a prefix end in a colon and a space, so the error detail can be appended
// directly: "删除项目失败: " and "timeout" give "删除项目失败: timeout".
inline const QString kDeleteFailedPrefix = QStringLiteral("删除项目失败: ");

// The title goes in unchanged between curved quotes: "Demo" gives 删除“Demo”，此操作不可撤销. An empty title
// leaves an empty pair of quotes, so a substitute such as `kUnnamed` has to be chosen by the
// caller.
inline QString sheetDeleteText(const QString &title)
{
    return QStringLiteral("删除“") + title + QStringLiteral("”，此操作不可撤销");
}

inline const QString kDetailTitle = QStringLiteral("项目详情");
inline const QString kNotFound = QStringLiteral("项目不存在");
inline const QString kNameLabel = QStringLiteral("项目名称");
// The leading space separates the mark from the label it is appended to.
inline const QString kRequiredMark = QStringLiteral(" *");
inline const QString kDescriptionLabel = QStringLiteral("描述");
inline const QString kWorkPathLabel = QStringLiteral("工作路径");
inline const QString kGitUrlLabel = QStringLiteral("Git URL");
inline const QString kFieldHint = QStringLiteral("点击输入");
inline const QString kDescriptionHint = QStringLiteral("点击输入描述（可选）");
// The doubled backslashes are C++ escapes; the text on screen has single ones.
inline const QString kWorkPathHint = QStringLiteral("例如: D:\\project\\my-project");
inline const QString kGitUrlHint = QStringLiteral("例如: https://github.com/owner/repo.git");
inline const QString kOtherInfo = QStringLiteral("其他信息");
inline const QString kIdLabel = QStringLiteral("ID");
inline const QString kCreateTimeLabel = QStringLiteral("创建时间");
inline const QString kUpdateTimeLabel = QStringLiteral("更新时间");
inline const QString kUnknown = QStringLiteral("未知");
inline const QString kCopied = QStringLiteral("已复制到剪贴板");
inline const QString kSaved = QStringLiteral("已保存");
inline const QString kSaveFailedPrefix = QStringLiteral("保存失败: ");
// Shorter than `kDeleteFailedPrefix`, which also names the project; the two are separate texts and
// a change to one does not reach the other.
inline const QString kDeleteFailedToastPrefix = QStringLiteral("删除失败: ");
inline const QString kDeleted = QStringLiteral("项目已删除");
inline const QString kLoadDetailFailed = QStringLiteral("加载项目详情失败");
inline const QString kUpdateFailed = QStringLiteral("更新项目失败");
inline const QString kDeleteFailed = QStringLiteral("删除项目失败");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kDelete = QStringLiteral("删除");

// The longer wording, with corner brackets and a line break before the warning: "Demo" gives
// 确定要删除项目「Demo」吗？ and the warning on the second line. The title is not escaped, so a view that
// detects rich text could read markup in it.
inline QString dialogDeleteText(const QString &title)
{
    return QStringLiteral("确定要删除项目「") + title + QStringLiteral("」吗？\n此操作不可撤销。");
}

inline const QString kCreateTitle = QStringLiteral("新建项目");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameHint = QStringLiteral("输入项目名称");
inline const QString kCreateDescriptionLabel = QStringLiteral("项目描述");
inline const QString kCreateDescriptionHint = QStringLiteral("输入项目描述（可选）");
inline const QString kCreateGitLabel = QStringLiteral("Git 仓库地址");
inline const QString kCreateInfo = QStringLiteral("工作路径和 Git 仓库地址可在创建后继续编辑");
// The same words as `kCreateProject` in a constant of its own, so each can be reworded alone.
inline const QString kCreateButton = QStringLiteral("创建项目");
inline const QString kEnterName = QStringLiteral("请输入项目名称");
inline const QString kCreated = QStringLiteral("项目已创建");
inline const QString kSaveProjectFailed = QStringLiteral("保存项目失败");

} // namespace tavrio::mobile_project_texts
