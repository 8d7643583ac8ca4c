/*
 * Holds the fixed wording for mobile model configuration and pulls in the desktop AI settings
 * texts, so both sets are reached through one namespace. A name declared here hides the same name
 * from the desktop set.
 */
#pragma once

#include "app/view/desktop/settings/ai/ai_settings_texts.h"

#include <QString>

namespace tavrio::mobile_model_config_texts {

using namespace ai_settings_texts;

inline const QString kTitle = QStringLiteral("模型配置");
inline const QString kCreateTitle = QStringLiteral("新建配置");
inline const QString kEditTitle = QStringLiteral("编辑配置");
inline const QString kEmpty = QStringLiteral("暂无模型配置");
inline const QString kSelect = QStringLiteral("选择");
inline const QString kTestShort = QStringLiteral("测试");
inline const QString kTestingShort = QStringLiteral("测试中");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kRemoteName = QStringLiteral("远程模型配置");
inline const QString kLoadFailed = QStringLiteral("加载模型配置失败");
// Ends in a colon and a space, so a detail can be appended directly.
inline const QString kDeviceSyncFailed = QStringLiteral("同步设备模型配置失败: ");
inline const QString kLanSyncFailed = QStringLiteral("局域网模型配置同步失败");
inline const QString kCustomKeyHint = QStringLiteral("输入 API Key");
inline const QString kModelLabel = QStringLiteral("模型");

inline QString syncedCount(int count)
{
    // QString::number() writes plain digits without grouping: 3 gives "已同步 3 个局域网模型配置".
    return QStringLiteral("已同步 ") + QString::number(count) + QStringLiteral(" 个局域网模型配置");
}

} // namespace tavrio::mobile_model_config_texts
