#pragma once

#include "agent/src/agent/tracker/token_usage_tracker.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio::mobile {

// The chat page's texts and the small formatters of its header and composer.
namespace chat_texts {

inline const QString kNoRecordTitle = QStringLiteral("AI团队");
inline const QString kThisDevice = QStringLiteral("本机");
inline const QString kRemoteDevice = QStringLiteral("远程设备");
inline const QString kUnbound = QStringLiteral("未绑定");
inline const QString kOffline = QStringLiteral("离线");
inline const QString kSwitchDevice = QStringLiteral("切换设备");
inline const QString kMore = QStringLiteral("更多操作");
inline const QString kBack = QStringLiteral("返回");
inline const QString kSendFile = QStringLiteral("发送文件");
inline const QString kTools = QStringLiteral("上下文与工具");
inline const QString kVoice = QStringLiteral("语音输入");
inline const QString kVoiceMissing = QStringLiteral("语音输入暂未接入");
inline const QString kSend = QStringLiteral("发送");
inline const QString kStop = QStringLiteral("停止回复");
inline const QString kHint = QStringLiteral("输入消息，或粘贴文件路径");
inline const QString kHintWithFiles = QStringLiteral("添加备注（可选）...");
inline const QString kUnknownFile = QStringLiteral("未知文件");
inline const QString kClearFiles = QStringLiteral("清空待发送文件");
inline const QString kLoading = QStringLiteral("正在加载会话...");
inline const QString kEmptyTitle = QStringLiteral("暂无消息");
inline const QString kEmptyHint = QStringLiteral("从下方输入开始对话");
inline const QString kWaitConfirm = QStringLiteral("等待确认...");
inline const QString kWaitPermission = QStringLiteral("等待权限确认...");
inline const QString kThinking = QStringLiteral("正在思考...");
inline const QString kReplying = QStringLiteral("正在回复...");
inline const QString kNoErrorDetail = QStringLiteral("暂无错误详情");
inline const QString kQueued = QStringLiteral("排队中");
inline const QString kSendFailed = QStringLiteral("发送失败");
inline const QString kExhausted = QStringLiteral("重试已耗尽");
inline const QString kProcessing = QStringLiteral("处理中");
// Shown as an icon alone; assistive tools read the word.
inline const QString kInterrupted = QStringLiteral("已打断");
inline const QString kTapRetry = QStringLiteral("点击重试");
inline const QString kRetryAgain = QStringLiteral("重新尝试");
inline const QString kForwardSoon = QStringLiteral("转发功能开发中");
inline const QString kDeleted = QStringLiteral("消息已删除");
inline const QString kDeleteFailed = QStringLiteral("删除失败");
inline const QString kResending = QStringLiteral("正在重新发送...");
inline const QString kResendFailed = QStringLiteral("重新发送失败");

// 999, 1.0k, 15.4k, 1000.0k, 1.0m.
QString compactTokenCount(qint64 count);
// "输入: … · 输出: … · 总计: … tokens", none while every count is 0.
std::optional<QString> tokenTooltip(const agent::TokenUsageRecord &usage);
// 1023 B, 2.4 KB, 1.0 MB, 1.0 GB.
QString fileSize(qint64 bytes);
// "本机", the device's name, "远程设备" or "未绑定".
QString deviceLabel(const QString &currentDeviceId, const QString &thisDeviceId,
                    const std::optional<QString> &deviceName);
// "离线", the device label, and the compact total with " tokens".
QStringList subtitleParts(bool offline, const QString &deviceLabel, const agent::TokenUsageRecord &usage);

} // namespace chat_texts

} // namespace tavrio::mobile
