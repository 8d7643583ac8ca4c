/*
 * Holds the Chinese wording of the permission tab and builds the phrases that differ only by list.
 * The helper functions take a flag, true for the whitelist and false for the blacklist, and put
 * the name from listName() between fixed parts, so both lists read alike.
 */
#pragma once

#include <QString>

namespace tavrio::employee_permission_text {

// Inline variables give one shared object per text, however many sources include the header.
inline const QString kAllowAll = QStringLiteral("全部允许");
inline const QString kClear = QStringLiteral("清空权限");
inline const QString kWhitelist = QStringLiteral("白名单");
inline const QString kBlacklist = QStringLiteral("黑名单");
inline const QString kDefault = QStringLiteral("默认");
inline const QString kWhitelistRules = QStringLiteral("白名单规则");
inline const QString kBlacklistRules = QStringLiteral("黑名单规则");
inline const QString kWhitelistNote = QStringLiteral("命中白名单的请求将被允许执行");
inline const QString kBlacklistNote = QStringLiteral("命中黑名单的请求将被拒绝执行");
inline const QString kAddRule = QStringLiteral("添加规则");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kMatchMode = QStringLiteral("匹配模式");
inline const QString kRegexSuffix = QStringLiteral("（正则表达式）");
inline const QString kExactHint = QStringLiteral("例如: /workspace/test.txt");
// The doubled backslash is C++ escaping; the hint reads /workspace/.*\.dart on screen.
inline const QString kRegexHint = QStringLiteral("例如: /workspace/.*\\.dart");
inline const QString kAllowedByRule = QStringLiteral("命中该规则的请求将被允许");
inline const QString kDeniedByRule = QStringLiteral("命中该规则的请求将被拒绝");
inline const QString kPatternRequired = QStringLiteral("请输入匹配模式");
inline const QString kConfirmDelete = QStringLiteral("确认删除");
inline const QString kConfirmClear = QStringLiteral("确认清空权限");
inline const QString kConfirmClearMessage = QStringLiteral(
    "将清空所有白名单和黑名单规则，恢复为默认权限状态。确定继续吗？");
inline const QString kConfirmAllowAll = QStringLiteral("确认全部允许");
inline const QString kConfirmAllowAllMessage = QStringLiteral(
    "将为所有权限类型添加白名单「全部允许」规则，并清空所有黑名单规则。确定继续吗？");
// Shown while entries of the stored text could not be read.
inline const QString kUnreadable = QStringLiteral("有 %1 条权限规则无法读取，已原样保留");

// Changing a list's name here also changes the titles, the empty note and the delete question
// below.
inline QString listName(bool whitelist)
{
    return whitelist ? kWhitelist : kBlacklist;
}
// Each number is filled into its own piece before the pieces are joined, so both can use %1.
// counts(3, 1) gives "白名单 3 · 黑名单 1".
inline QString counts(int white, int black)
{
    return kWhitelist + QStringLiteral(" %1 · ").arg(white) + kBlacklist + QStringLiteral(" %1").arg(black);
}
// emptyRules(false) gives "暂无黑名单规则".
inline QString emptyRules(bool whitelist)
{
    return QStringLiteral("暂无") + listName(whitelist) + QStringLiteral("规则");
}
// addTitle(true) gives "添加白名单规则"; editTitle() differs only in its verb.
inline QString addTitle(bool whitelist)
{
    return kAdd + listName(whitelist) + QStringLiteral("规则");
}
inline QString editTitle(bool whitelist)
{
    return kEdit + listName(whitelist) + QStringLiteral("规则");
}
inline QString deleteMessage(bool whitelist)
{
    return QStringLiteral("确定要删除这条") + listName(whitelist) + QStringLiteral("规则吗？");
}

} // namespace tavrio::employee_permission_text
