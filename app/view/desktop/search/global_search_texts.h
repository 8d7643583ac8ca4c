/*
 * Keeps the wording of the global search in one place, as inline constants that including sources
 * share. Most are complete labels, tips or messages. A few are fragments that the view joins with
 * a tag, a count or a type name, so their spaces and punctuation are part of the layout.
 */
#pragma once

#include <QString>

namespace tavrio::global_search_texts {

inline const QString kTitle = QStringLiteral("全局搜索");
// The tag follows directly, so tag "abc" gives "筛选标签：abc".
inline const QString kTagTitlePrefix = QStringLiteral("筛选标签：");
inline const QString kSubtitle = QStringLiteral("搜索笔记、文档、任务和任务项");
inline const QString kTagSubtitle = QStringLiteral("在当前标签内继续输入关键词缩小范围");
inline const QString kClearFilter = QStringLiteral("清除筛选");
inline const QString kPickTag = QStringLiteral("选择标签");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kHint = QStringLiteral("搜索笔记、文档、任务...");
inline const QString kTagHint = QStringLiteral("在标签内搜索...");
inline const QString kClearKeyword = QStringLiteral("清空");
inline const QString kModeTask = QStringLiteral("任务");
inline const QString kModeTaskNode = QStringLiteral("任务项");
inline const QString kModeTaskTip = QStringLiteral("搜索任务");
inline const QString kModeTaskNodeTip = QStringLiteral("搜索任务项");
inline const QString kSearching = QStringLiteral("搜索中");
// The leading space separates the number: 12 hits read "12 条结果".
inline const QString kResultsSuffix = QStringLiteral(" 条结果");
inline const QString kDateTip = QStringLiteral("按日期筛选");
inline const QString kPickDate = QStringLiteral("选择日期");
inline const QString kClearDate = QStringLiteral("清除日期");
inline const QString kError = QStringLiteral("搜索出错，请重试");
inline const QString kReload = QStringLiteral("重新加载");
// Shown when a keyword is set, even if a tag or day filter is active too.
inline const QString kNoMatch = QStringLiteral("没有匹配结果");
inline const QString kNoMatchHint = QStringLiteral("换个关键词，或调整上方筛选条件");
inline const QString kFilteredEmpty = QStringLiteral("当前筛选下没有内容");
inline const QString kFilteredEmptyHint = QStringLiteral("清除筛选后可以查看全部结果");
// Wraps the selected type together with the suffix below: a type named "笔记" would read "暂无笔记内容".
inline const QString kEmptyPrefix = QStringLiteral("暂无");
inline const QString kEmptySuffix = QStringLiteral("内容");
inline const QString kEmptyHint = QStringLiteral("输入关键词或切换类型继续查找");
inline const QString kNoDescription = QStringLiteral("暂无描述");
inline const QString kDone = QStringLiteral("已完成");
inline const QString kNotDone = QStringLiteral("未完成");
inline const QString kMore = QStringLiteral("更多");
inline const QString kOpen = QStringLiteral("打开详情");
inline const QString kCopyTitle = QStringLiteral("复制标题");
inline const QString kSendToEmployee = QStringLiteral("发送到AI员工");
inline const QString kTitleCopied = QStringLiteral("标题已复制");
inline const QString kNoTime = QStringLiteral("--");

} // namespace tavrio::global_search_texts
