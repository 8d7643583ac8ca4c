/*
 * Holds fixed wording as shared constants, so that page code names a text instead of repeating it.
 * Inline static members give one object per text for the whole program, with no source file to
 * define them. Texts that belong after a number are suffixes, which the caller appends.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the mobile documents tab, its cards and the create page.
struct MobileDocTexts
{
    // MobileDocPage also passes this to the search navigation, so rewording the title changes that
    // argument too.
    static inline const QString kTitle = QStringLiteral("文档");
    static inline const QString kMenu = QStringLiteral("菜单");
    static inline const QString kSearch = QStringLiteral("搜索");
    static inline const QString kCreate = QStringLiteral("创建文档仓库");
    static inline const QString kSection = QStringLiteral("文档仓库");
    // For an empty list with no load running or failed; kLoadFailed and kRetry serve an empty list
    // after a failure.
    static inline const QString kEmptyTitle = QStringLiteral("还没有文档");
    static inline const QString kEmptyHint = QStringLiteral("通过搜索或创建功能创建你的第一个文档");
    static inline const QString kLoadFailed = QStringLiteral("加载失败");
    static inline const QString kRetry = QStringLiteral("重试");
    // Stands in the list footer once the controller sets noMore and nothing is loading.
    static inline const QString kNoMore = QStringLiteral("没有更多了");

    static inline const QString kUntitled = QStringLiteral("未命名文档");
    static inline const QString kNoDescription = QStringLiteral("暂无简介");
    // Starts with a space because it is appended straight to the number: 3 becomes "3 个文件夹".
    static inline const QString kFoldersSuffix = QStringLiteral(" 个文件夹");
    static inline const QString kDocsSuffix = QStringLiteral(" 篇文档");
    static inline const QString kMore = QStringLiteral("更多");
    static inline const QString kSheetTitle = QStringLiteral("文档操作");
    static inline const QString kOpen = QStringLiteral("打开仓库");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kDeleteConfirm = QStringLiteral("确定要删除这个文档吗？删除后无法恢复。");
    static inline const QString kSearchType = QStringLiteral("文档");

    static inline const QString kCreateSubtitle = QStringLiteral("标题、描述和标签");
    static inline const QString kTitleLabel = QStringLiteral("仓库标题");
    static inline const QString kTitleHint = QStringLiteral("请输入仓库标题");
    static inline const QString kDescriptionLabel = QStringLiteral("仓库描述");
    static inline const QString kDescriptionHint = QStringLiteral("请输入仓库描述（可选）");
    static inline const QString kTagsLabel = QStringLiteral("标签");
    static inline const QString kPickTags = QStringLiteral("选择标签");
    static inline const QString kTagsHint = QStringLiteral("点击图标选择标签");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreateButton = QStringLiteral("创建");
};

} // namespace tavrio
