/*
 * Holds the page's wording as shared constants, so that the page and its dialogs take the same
 * text from one place. The members are static inline, which gives the program one copy of each
 * however many sources include the header. QStringLiteral builds the character data at compile
 * time, so the strings need no allocation at start-up.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the mobile repository page, its sheets and dialogs.
struct MobileDocRepositoryTexts
{
    static inline const QString kTitle = QStringLiteral("文档仓库");
    // Joined between the two counts of the subtitle; the spaces at both ends belong to the text,
    // as the page adds none.
    static inline const QString kFoldersJoin = QStringLiteral(" 个文件夹 · ");
    static inline const QString kDocsSuffix = QStringLiteral(" 篇文档");
    // Serves both as the bar's title while sorting and as the entry of the repository menu that
    // starts it.
    static inline const QString kSortingTitle = QStringLiteral("调整文件夹顺序");
    static inline const QString kSortingSubtitle = QStringLiteral("拖动排序调整文件夹位置");
    static inline const QString kSearch = QStringLiteral("搜索文档");
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kDoneSorting = QStringLiteral("完成排序");
    static inline const QString kUntitledRepo = QStringLiteral("未命名文档");
    static inline const QString kEditInfo = QStringLiteral("编辑信息");
    static inline const QString kSortBanner = QStringLiteral("排序模式已开启，拖动文件夹调整位置。");
    static inline const QString kSection = QStringLiteral("文档文件夹");
    static inline const QString kEmptyTitle = QStringLiteral("还没有文件夹");
    static inline const QString kEmptyHint = QStringLiteral("创建文件夹来组织你的文档");
    static inline const QString kUntitledFolder = QStringLiteral("未命名文件夹");
    static inline const QString kFolderMore = QStringLiteral("文件夹操作");
    static inline const QString kDragHandle = QStringLiteral("拖动排序");

    static inline const QString kCreateFolder = QStringLiteral("创建文件夹");
    static inline const QString kOpenFolder = QStringLiteral("进入文件夹");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kDelete = QStringLiteral("删除");

    static inline const QString kEditFolderTitle = QStringLiteral("编辑文件夹");
    static inline const QString kFolderNameLabel = QStringLiteral("文件夹名称");
    static inline const QString kFolderNameHint = QStringLiteral("请输入文件夹名称");
    // The message for a rejected empty name. It reads like the placeholder above but is a separate
    // constant, so either can change alone.
    static inline const QString kFolderNameEmpty = QStringLiteral("请输入文件夹名称");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");
    // The folder's quoted title goes between this and the suffix; the space at the end here and
    // the one at the start of the suffix set it apart.
    static inline const QString kDeletePrefix = QStringLiteral("确定要删除文件夹 ");
    static inline const QString kDeleteSuffix = QStringLiteral(" 吗？此操作不可撤销。");
};

} // namespace tavrio
