/*
 * Keeps the fixed wording of the search page and its drawer in one place, as inline constants that
 * the including sources share.
 */
#pragma once

#include <QString>

// The texts of the mobile search page and its filter drawer.
namespace tavrio::mobile_search_texts {

inline const QString kHint = QStringLiteral("请输入搜索关键词");
// Offers the keyword as a way to narrow the hits, where kHint asks for one.
inline const QString kHintWithTag = QStringLiteral("可输入关键字以缩小范围");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kClearField = QStringLiteral("清空");
// Both the text and the tooltip of the filter button, which paints an icon instead of the text.
inline const QString kFilter = QStringLiteral("筛选");
inline const QString kError = QStringLiteral("搜索出错，请重试");
inline const QString kRetry = QStringLiteral("重试");
inline const QString kEmpty = QStringLiteral("暂无搜索结果");
inline const QString kUntitled = QStringLiteral("未命名");
// Takes the place of an empty description and goes through the same widgets, keyword included.
inline const QString kNoDescription = QStringLiteral("暂无描述");
// A hit without a completion state shows neither of these two.
inline const QString kDone = QStringLiteral("已完成");
inline const QString kNotDone = QStringLiteral("未完成");
inline const QString kMore = QStringLiteral("更多");
inline const QString kOpen = QStringLiteral("打开详情");
inline const QString kCopyTitle = QStringLiteral("复制标题");
inline const QString kTitleCopied = QStringLiteral("标题已复制");
inline const QString kSendToEmployee = QStringLiteral("发送到AI员工");
// This label and the next end in a full-width colon, so a value can follow directly.
inline const QString kDateLabel = QStringLiteral("日期：");
inline const QString kTagLabel = QStringLiteral("标签：");

inline const QString kDrawerTitle = QStringLiteral("筛选");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kDate = QStringLiteral("日期");
inline const QString kPickDate = QStringLiteral("选择日期");
inline const QString kClearDate = QStringLiteral("清除日期");
inline const QString kTags = QStringLiteral("标签");
inline const QString kClearTag = QStringLiteral("清除");
inline const QString kNoTags = QStringLiteral("暂无标签");
inline const QString kSearchMode = QStringLiteral("搜索模式");
inline const QString kModeTask = QStringLiteral("任务");
inline const QString kModeTaskNode = QStringLiteral("任务项");

} // namespace tavrio::mobile_search_texts
