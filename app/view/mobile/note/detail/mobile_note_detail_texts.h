/*
 * Gathers the display and log strings of the mobile note editor as inline static constants, so the
 * sources that include them share one object per text. Some entries are complete texts; others end
 * in a colon and are prefixes that need a value after them. The page and the rich body reach them
 * through the alias T.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the mobile note editor, its menus and dialogs, kept
// together so tests compare them exactly.
struct MobileNoteDetailTexts
{
    // App bar.
    static inline const QString kNote = QStringLiteral("笔记");
    static inline const QString kUndo = QStringLiteral("撤销");
    static inline const QString kRedo = QStringLiteral("重做");
    static inline const QString kShare = QStringLiteral("分享");
    static inline const QString kMore = QStringLiteral("更多");
    // Serves twice in the rich body, as the title field's placeholder and as its accessible name,
    // so a change here also alters what a screen reader announces.
    static inline const QString kTitleHint = QStringLiteral("标题");
    // Used as the banner's text and as its accessible name; the page shows it only once loading is
    // over and the note counts as deleted.
    static inline const QString kDeleted = QStringLiteral("该笔记已被删除，内容只读且不会保存");
    // Told when the open note is deleted elsewhere (an outside agent, another device).
    static inline const QString kDeletedWhileOpen = QStringLiteral("该笔记已被删除，保存可将它恢复");

    // The action sheet and its second level.
    static inline const QString kActions = QStringLiteral("笔记操作");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kSaveReady = QStringLiteral("保存当前缓存内容");
    static inline const QString kSaveNothing = QStringLiteral("当前没有待保存内容");
    static inline const QString kCopy = QStringLiteral("复制");
    static inline const QString kCopySubtitle = QStringLiteral("选择复制格式");
    static inline const QString kPaste = QStringLiteral("粘贴");
    static inline const QString kPasteSubtitle = QStringLiteral("选择粘贴格式");
    static inline const QString kCreateTask = QStringLiteral("创建任务");
    static inline const QString kShareNote = QStringLiteral("分享笔记");
    static inline const QString kExport = QStringLiteral("导出");
    // Names the same three formats as the export entries below, so it has to change with them when
    // a format is added or dropped.
    static inline const QString kExportSubtitle = QStringLiteral("图片、Markdown 或 PDF");
    static inline const QString kDetails = QStringLiteral("详情");
    static inline const QString kCopyText = QStringLiteral("复制纯文本");
    static inline const QString kCopyRich = QStringLiteral("复制富文本");
    static inline const QString kCopyMarkdown = QStringLiteral("复制 Markdown");
    static inline const QString kCopyLink = QStringLiteral("复制链接");
    // The paste texts do not mirror the copy texts: copying has a link and no HTML, pasting has
    // HTML and no link.
    static inline const QString kPasteText = QStringLiteral("粘贴纯文本");
    static inline const QString kPasteRich = QStringLiteral("粘贴富文本");
    static inline const QString kPasteMarkdown = QStringLiteral("粘贴 Markdown");
    static inline const QString kPasteHtml = QStringLiteral("粘贴 HTML");
    static inline const QString kExportPng = QStringLiteral("导出为图片");
    static inline const QString kExportMarkdown = QStringLiteral("导出为 Markdown");
    static inline const QString kExportPdf = QStringLiteral("导出为 PDF");

    // Toasts.
    static inline const QString kSaved = QStringLiteral("保存成功");
    // The colon and the space after it belong to the text, so a reason "x" is appended directly
    // and reads "保存失败: x".
    static inline const QString kSaveFailed = QStringLiteral("保存失败: ");
    static inline const QString kNotStored = QStringLiteral("笔记未写入数据库");
    static inline const QString kLinkPending = QStringLiteral("复制链接功能待实现");
    static inline const QString kPdfRichOnly = QStringLiteral("仅支持富文本笔记导出为 PDF");
    static inline const QString kMarkdownRichOnly = QStringLiteral("仅支持富文本笔记导出为 Markdown");
    static inline const QString kNoEditor = QStringLiteral("编辑器未初始化");
    static inline const QString kEmptyContent = QStringLiteral("笔记内容为空");
    // Ends in a full-width colon, which brings its own spacing, so no space follows it as one does
    // after the half-width colon of the save failure above.
    static inline const QString kExported = QStringLiteral("导出成功：");
    static inline const QString kExportFailed = QStringLiteral("导出失败：");
    static inline const QString kNoMindMap = QStringLiteral("思维导图未初始化");
    static inline const QString kMindExportPending = QStringLiteral("思维导图导出功能开发中");
    static inline const QString kTaskFailed = QStringLiteral("创建任务失败: ");
    static inline const QString kUuidCopied = QStringLiteral("UUID已复制");

    // Dialogs.
    static inline const QString kTaskCreated = QStringLiteral("任务创建成功");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kOpenTask = QStringLiteral("打开任务");
    static inline const QString kDetailsTitle = QStringLiteral("笔记详情");
    // The detail labels carry their separator too: "标题: " followed by "未命名" reads "标题: 未命名".
    static inline const QString kTitleLabel = QStringLiteral("标题: ");
    // Not the fallback of the app bar, which shows kNote when the title is blank.
    static inline const QString kUntitled = QStringLiteral("未命名");
    static inline const QString kUuidLabel = QStringLiteral("UUID: ");
    static inline const QString kCopyUuid = QStringLiteral("复制UUID");
    static inline const QString kCreatedLabel = QStringLiteral("创建时间: ");
    static inline const QString kUpdatedLabel = QStringLiteral("更新时间: ");
    static inline const QString kWordsLabel = QStringLiteral("字数: ");
    static inline const QString kClose = QStringLiteral("关闭");

    // Log prefixes.
    static inline const QString kLoadFailedLog = QStringLiteral("加载笔记失败: ");
    // The log texts follow the prefix rule as well: each ends in a half-width colon and a space,
    // ready for the error text.
    static inline const QString kSnapshotFailedLog = QStringLiteral("保存笔记内容失败: ");
    static inline const QString kMindUnreadableLog = QStringLiteral("解析思维导图内容失败: ");
    static inline const QString kMindSnapshotFailedLog = QStringLiteral("保存思维导图内容失败: ");
    static inline const QString kExitSaveFailedLog = QStringLiteral("保存笔记失败: ");
    static inline const QString kExitFailedLog = QStringLiteral("处理笔记退出失败: ");
    // Written without spaces around PDF, unlike the menu's "导出为 PDF"; an exact comparison tells
    // the two styles apart.
    static inline const QString kPdfFailedLog = QStringLiteral("导出PDF失败: ");
    static inline const QString kMarkdownFailedLog = QStringLiteral("导出Markdown失败: ");
    static inline const QString kMindPngFailedLog = QStringLiteral("导出思维导图PNG失败: ");

    // The search page's type.
    static inline const QString kSearchType = QStringLiteral("笔记");
};

} // namespace tavrio
