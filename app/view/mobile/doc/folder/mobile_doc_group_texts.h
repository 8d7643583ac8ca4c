/*
 * Holds the Chinese labels, hints and messages of the folder page as shared constants, grouped for
 * the app bar and empty state, the document sheet, and the folder sheet with its dialogs. The
 * static inline members have one definition across the source files that include the header, so
 * they need no source file of their own. The page's view reaches them through the alias T.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the mobile folder page.
struct MobileDocGroupTexts
{
    // Also the page's accessible name, set once in the view's constructor, so it stays the same
    // whichever folder is open.
    static inline const QString kFolderFallback = QStringLiteral("文档文件夹");
    static inline const QString kBack = QStringLiteral("返回");
    // The two tree labels name what a tap will do, not the present state: the hide text suits a
    // shown tree.
    static inline const QString kHideTree = QStringLiteral("隐藏文档树");
    static inline const QString kShowTree = QStringLiteral("显示文档树");
    static inline const QString kSearch = QStringLiteral("搜索文档");
    static inline const QString kUndo = QStringLiteral("撤销");
    static inline const QString kRedo = QStringLiteral("重做");
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kEmptyTitle = QStringLiteral("请选择文档");
    // The one control below opens the tree, where nodes are chosen and made.
    static inline const QString kEmptyHint = QStringLiteral("打开文档树，选择或新建一个节点。");

    static inline const QString kNewNode = QStringLiteral("新建节点");
    static inline const QString kNewMindMap = QStringLiteral("新建思维导图");
    static inline const QString kRefresh = QStringLiteral("刷新");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kSaveHint = QStringLiteral("保存当前文档");
    static inline const QString kNothingToSave = QStringLiteral("当前没有未保存内容");
    static inline const QString kCopyText = QStringLiteral("复制纯文本");
    static inline const QString kCopyRich = QStringLiteral("复制富文本");
    static inline const QString kCopyMarkdown = QStringLiteral("复制 Markdown");
    static inline const QString kCopyLink = QStringLiteral("复制链接");
    static inline const QString kExportPng = QStringLiteral("导出为图片");
    static inline const QString kExportMarkdown = QStringLiteral("导出为 Markdown");
    static inline const QString kExportPdf = QStringLiteral("导出为 PDF");
    static inline const QString kDetails = QStringLiteral("详情");
    static inline const QString kVersions = QStringLiteral("历史版本");
    static inline const QString kLinkCopied = QStringLiteral("链接已复制");
    // The open document was deleted on another device; the editor keeps what is typed.
    static inline const QString kDeletedWhileOpen = QStringLiteral("该文档已被删除，保存可将它恢复");

    static inline const QString kFolderSheet = QStringLiteral("文件夹操作");
    static inline const QString kOpenFolder = QStringLiteral("展开文件夹");
    static inline const QString kRefreshFolder = QStringLiteral("刷新当前文件夹");
    static inline const QString kRenameFolder = QStringLiteral("重命名文件夹");
    static inline const QString kDeleteFolder = QStringLiteral("删除文件夹");
    static inline const QString kFolderNameHint = QStringLiteral("请输入文件夹名称");
    static inline const QString kUntitledFolder = QStringLiteral("未命名文件夹");
    // The two halves go around a folder's name, and the spaces at their inner ends set the name
    // off. A folder A reads "确定要删除文件夹 A 吗？此操作不可撤销。", so trimming either half would glue the name
    // to the sentence.
    static inline const QString kDeletePrefix = QStringLiteral("确定要删除文件夹 ");
    static inline const QString kDeleteSuffix = QStringLiteral(" 吗？此操作不可撤销。");
};

} // namespace tavrio
