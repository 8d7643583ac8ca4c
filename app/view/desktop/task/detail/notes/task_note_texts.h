/*
 * Gathers the user-visible strings of the note and issue panes as shared constants, so that
 * buttons, menus and messages take their wording from one place. They are inline, which lets many
 * sources include the header while the program holds one object for each.
 */
#pragma once

#include <QString>

// The texts of the note and issue panes of a task item.
namespace tavrio::task_note_text {

// These are plain literals that do not pass through tr(), so the wording shown is exactly what
// stands here.
inline const QString kPickItem = QStringLiteral("请先选择一个任务项");
inline const QString kSaveTip = QStringLiteral("保存数据");
inline const QString kOutlineTip = QStringLiteral("显示大纲");
inline const QString kMore = QStringLiteral("更多");
inline const QString kSave = QStringLiteral("保存");
inline const QString kCopy = QStringLiteral("复制");
inline const QString kPaste = QStringLiteral("粘贴");
inline const QString kCopyText = QStringLiteral("复制纯文本");
inline const QString kCopyRich = QStringLiteral("复制富文本");
inline const QString kCopyMarkdown = QStringLiteral("复制 Markdown");
inline const QString kPasteText = QStringLiteral("粘贴纯文本");
inline const QString kPasteRich = QStringLiteral("粘贴富文本");
inline const QString kPasteMarkdown = QStringLiteral("粘贴 Markdown");
inline const QString kPasteHtml = QStringLiteral("粘贴 HTML");
inline const QString kNoteContent = QStringLiteral("笔记内容");

// From here on the texts concern issues: adding, editing and deleting them, and their answers.
inline const QString kIssueHint = QStringLiteral("请输入问题并且回车");
inline const QString kAddIssue = QStringLiteral("添加问题");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kEditIssueTitle = QStringLiteral("编辑问题");
inline const QString kIssueTitleLabel = QStringLiteral("问题标题");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kAnswer = QStringLiteral("问题解答");
inline const QString kIssueGone = QStringLiteral("该问题已被删除");

} // namespace tavrio::task_note_text
