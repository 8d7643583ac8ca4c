/*
 * Keeps the wording of the note history screens in one place, together with the prefixes of their
 * error and log lines. Some entries are whole labels, others are fragments that callers join
 * without adding separators, so the spaces and colons inside them matter.
 */
#pragma once

#include <QString>

namespace tavrio::note_history_texts {

// Being inline, each constant is one object shared by all files that include this header, not a
// copy per file.
inline const QString kListTitle = QStringLiteral("历史版本");
inline const QString kPreviewTitle = QStringLiteral("历史版本预览");
inline const QString kEmpty = QStringLiteral("暂无历史版本");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kRestoreThis = QStringLiteral("恢复此版本");
inline const QString kUntitled = QStringLiteral("未命名笔记");
inline const QString kUnknownTime = QStringLiteral("未知时间");
inline const QString kNoContent = QStringLiteral("(无内容)");
inline const QString kConfirmTitle = QStringLiteral("确认恢复");
// The trailing space here and the leading one in kConfirmAfter set the name apart from the
// sentence.
inline const QString kConfirmBefore = QStringLiteral("确定要恢复到 ");
inline const QString kConfirmAfter = QStringLiteral(" 吗？");
inline const QString kConfirmOverwrite = QStringLiteral("当前版本将被覆盖。");
inline const QString kThisVersion = QStringLiteral("此版本");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kRestore = QStringLiteral("恢复");
inline const QString kRestored = QStringLiteral("恢复成功");
inline const QString kRestoreFailed = QStringLiteral("恢复失败");
inline const QString kLoadFailed = QStringLiteral("加载失败: ");
// Ends in a colon and a space because the error's message is appended directly.
inline const QString kContentFailed = QStringLiteral("加载内容失败: ");
// This prefix and the next two are written to the console by the preview controller and do not
// appear on the page.
inline const QString kInitFailedLog = QStringLiteral("初始化内容失败: ");
inline const QString kRichFailedLog = QStringLiteral("初始化富文本内容失败: ");
inline const QString kMindFailedLog = QStringLiteral("初始化思维导图内容失败: ");
inline const QString kContent = QStringLiteral("版本内容");

} // namespace tavrio::note_history_texts
