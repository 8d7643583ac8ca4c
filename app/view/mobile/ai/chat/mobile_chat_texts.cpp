/*
 * Turns counts, sizes and device ids into the short texts the chat shows; the functions keep no
 * state, and `subtitleParts` joins the others' results.
 */
#include "app/view/mobile/ai/chat/mobile_chat_texts.h"

namespace tavrio::mobile::chat_texts {

QString compactTokenCount(qint64 count)
{
    // The limit is tested on the exact count, before rounding, so 999999 still prints as 1000.0k.
    if (count > 999999)
        return QString::number(double(count) / 1000000.0, 'f', 1) + QStringLiteral("m");
    if (count < 1000)
        return QString::number(count);
    return QString::number(double(count) / 1000.0, 'f', 1) + QStringLiteral("k");
}

std::optional<QString> tokenTooltip(const agent::TokenUsageRecord &usage)
{
    if (usage.isEmpty())
        return std::nullopt;
    return QStringLiteral("输入: ") + QString::number(usage.promptTokens) + QStringLiteral(" · 输出: ")
           + QString::number(usage.completionTokens) + QStringLiteral(" · 总计: ") + QString::number(usage.totalTokens)
           + QStringLiteral(" tokens");
}

QString fileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // Units are steps of 1024 and chosen before rounding: 1048575 bytes print as 1024.0 KB, one
    // more as 1.0 MB.
    if (bytes < 1048576)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (bytes >= 1073741824)
        return QString::number(double(bytes) / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString deviceLabel(const QString &currentDeviceId, const QString &thisDeviceId,
                    const std::optional<QString> &deviceName)
{
    // Tested before the comparison, or two empty ids would match and read as this device.
    if (currentDeviceId.isEmpty())
        return kUnbound;
    if (currentDeviceId == thisDeviceId)
        return kThisDevice;
    // Only a missing name falls back; an empty one is returned as it is.
    return deviceName.value_or(kRemoteDevice);
}

QStringList subtitleParts(bool offline, const QString &label, const agent::TokenUsageRecord &usage)
{
    QStringList parts;
    if (offline)
        parts << kOffline;
    // Added unconditionally, so the list holds one to three parts.
    parts << label;
    if (usage.isNotEmpty())
        parts << compactTokenCount(usage.totalTokens) + QStringLiteral(" tokens");
    return parts;
}

} // namespace tavrio::mobile::chat_texts
