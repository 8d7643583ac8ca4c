/*
 * Holds fixed interface strings as static members, plus one function that builds a numbered
 * picture name. Nothing here has state that changes, so callers read the members directly without
 * creating an object.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the notes tab and its cards, kept together so tests
// compare them exactly.
struct MobileNoteTexts
{
    // The inline keyword lets many source files include this header and still share one object per
    // text, with no definition elsewhere.
    static inline const QString kNotes = QStringLiteral("笔记");
    static inline const QString kTasks = QStringLiteral("任务");
    static inline const QString kMenu = QStringLiteral("菜单");
    static inline const QString kSearch = QStringLiteral("搜索");
    static inline const QString kCreateNote = QStringLiteral("创建笔记");
    static inline const QString kRichNote = QStringLiteral("图文笔记");
    static inline const QString kMindNote = QStringLiteral("思维导图");
    static inline const QString kEmptyTitle = QStringLiteral("还没有笔记");
    static inline const QString kEmptyHint = QStringLiteral("通过搜索或编辑功能创建你的第一条笔记");
    // Carries no colon, so it stands alone as a message; nothing is meant to be appended to it.
    static inline const QString kLoadFailed = QStringLiteral("加载失败");
    static inline const QString kRetry = QStringLiteral("重试");
    static inline const QString kRecent = QStringLiteral("最近笔记");
    static inline const QString kNoMore = QStringLiteral("没有更多了");
    // Says "new rich-text note" in spite of its name; the plain word for editing is kEdit below.
    static inline const QString kEditNote = QStringLiteral("新建图文笔记");

    // The card and its sheets.
    static inline const QString kUntitled = QStringLiteral("未命名笔记");
    // The leading space is part of the text and parts it from a number set in front, so 3 reads as
    // "3 个标签".
    static inline const QString kTagsSuffix = QStringLiteral(" 个标签");
    static inline const QString kMore = QStringLiteral("更多");
    // A card's picture is named by its place: "图片 1", "图片 2", …
    static QString imageName(int number) { return QStringLiteral("图片 %1").arg(number); }
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kCopy = QStringLiteral("复制");
    // Asks for a copy format; kCopyText, kCopyRich, kCopyMarkdown and kCopyLink below name the
    // formats.
    static inline const QString kCopySubtitle = QStringLiteral("选择复制格式");
    static inline const QString kExport = QStringLiteral("导出");
    // Lists image, Markdown and PDF in words, so it has to be kept in step with kExportImage,
    // kExportMarkdown and kExportPdf.
    static inline const QString kExportRichSubtitle = QStringLiteral("图片、Markdown 或 PDF");
    static inline const QString kExportImage = QStringLiteral("导出图片");
    static inline const QString kHistory = QStringLiteral("历史版本");
    static inline const QString kShare = QStringLiteral("分享笔记");
    static inline const QString kMove = QStringLiteral("移动到文档");
    static inline const QString kSendToEmployee = QStringLiteral("发送到AI员工");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kCopyText = QStringLiteral("复制纯文本");
    static inline const QString kCopyRich = QStringLiteral("复制富文本");
    static inline const QString kCopyMarkdown = QStringLiteral("复制 Markdown");
    static inline const QString kCopyLink = QStringLiteral("复制链接");
    static inline const QString kExportMarkdown = QStringLiteral("导出 Markdown");
    static inline const QString kExportPdf = QStringLiteral("导出 PDF");
    // Tells the user that the deletion cannot be undone, so it belongs before the deleting call,
    // not after it.
    static inline const QString kDeleteConfirm = QStringLiteral("确定要删除这个笔记吗？删除后无法恢复。");
};

} // namespace tavrio
