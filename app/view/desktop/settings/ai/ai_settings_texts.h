#pragma once

#include "app/service/ai/ai_config_form.h"

#include <QString>

namespace tavrio::ai_settings_texts {

// Pane and tabs.
inline const QString kTabModels = QStringLiteral("AI配置");
inline const QString kTabMcp = QStringLiteral("MCP配置");

// Model configuration list.
inline const QString kListTitle = QStringLiteral("AI 配置");
inline const QString kListCountSuffix = QStringLiteral(" 个模型配置，可测试连接并设为当前使用。");
inline const QString kListEmptyDescription = QStringLiteral("为桌面端创建一个可用的模型配置。");
inline const QString kNewConfig = QStringLiteral("新建配置");
inline const QString kEmptyTitle = QStringLiteral("暂无 AI 配置");
inline const QString kEmptyDescription = QStringLiteral("创建配置后，可在会话和员工默认模型中直接选择。");
inline const QString kNoModel = QStringLiteral("未指定模型");
inline const QString kMaxTokensPrefix = QStringLiteral("MaxTokens: ");
inline const QString kCurrentBadge = QStringLiteral("当前");
inline const QString kTest = QStringLiteral("测试连接");
inline const QString kTesting = QStringLiteral("测试中...");
inline const QString kInUse = QStringLiteral("当前使用");
inline const QString kMakeCurrent = QStringLiteral("设为当前");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirmDeleteTitle = QStringLiteral("确认删除");
inline const QString kLoadFailed = QStringLiteral("加载AI配置列表失败");
inline const QString kSwitchedTo = QStringLiteral("已切换到: ");
inline const QString kSwitchFailed = QStringLiteral("切换失败: ");
inline const QString kDeleted = QStringLiteral("配置已删除");
inline const QString kDeleteFailed = QStringLiteral("删除失败: ");

inline QString confirmDeleteMessage(const QString &name)
{
    return QStringLiteral("确定要删除配置\"") + name + QStringLiteral("\"吗？");
}
inline const QString kTestPassed = QStringLiteral("✓");
inline const QString kTestFailed = QStringLiteral("✗");
inline const QString kTestError = QStringLiteral("连接测试失败: ");

// Model configuration dialog.
inline const QString kCreateTitle = QStringLiteral("创建AI配置");
inline const QString kEditTitle = QStringLiteral("编辑AI配置");
inline const QString kChoosePlatform = QStringLiteral("选择平台");
inline QString morePlatforms(qsizetype count)
{
    return QStringLiteral("更多平台 (") + QString::number(count) + QStringLiteral("个)");
}
using ai_config_form_texts::kCustomPlatform;
inline const QString kNoDatabase = QStringLiteral("数据库未初始化");
inline const QString kTopUp = QStringLiteral("前往充值");
inline const QString kAdvanced = QStringLiteral("高级设置");
inline const QString kNameLabel = QStringLiteral("配置名称");
inline const QString kNameHint = QStringLiteral("自动生成，可修改");
inline const QString kCustomNameLabel = QStringLiteral("配置名称 *");
inline const QString kCustomNameHint = QStringLiteral("如: 我的自定义配置");
inline const QString kAddressLabel = QStringLiteral("API地址");
inline const QString kAddressHint = QStringLiteral("预设地址，可修改");
inline const QString kCustomAddressLabel = QStringLiteral("API地址 *");
inline const QString kMaxTokensLabel = QStringLiteral("最大Token数");
inline const QString kMaxTokensHint = QStringLiteral("如: 4096, 8192（可选）");
inline const QString kProtocol = QStringLiteral("接口协议");
inline const QString kProtocolOpenAI = QStringLiteral("OpenAI 兼容");
inline const QString kProtocolAnthropic = QStringLiteral("Anthropic");
inline const QString kProtocolOllama = QStringLiteral("Ollama");
inline const QString kApiKeyHeading = QStringLiteral("API 密钥");
inline const QString kApiKeyDefaultHint = QStringLiteral("请输入 API 密钥");
inline const QString kCustomApiKeyHint = QStringLiteral("输入 API Key");
inline const QString kModelNameLabel = QStringLiteral("模型名称 *");
inline const QString kModelNameHint = QStringLiteral("如: gpt-4o, claude-3-5-sonnet");
inline const QString kModelHeading = QStringLiteral("模型");
inline const QString kModelPickHint = QStringLiteral("选择模型");
inline const QString kCustomModelEntry = QStringLiteral("自定义输入...");
using ai_config_form_texts::kCustomModelValue;
inline const QString kModelTypeHint = QStringLiteral("输入模型名称");
inline const QString kPickFromList = QStringLiteral("从列表选择");
inline const QString kReasoningHeading = QStringLiteral("思考程度");
using ai_config_form_texts::kReasoningDefault;
inline const QString kSave = QStringLiteral("保存");
inline const QString kShowSecret = QStringLiteral("显示");
inline const QString kHideSecret = QStringLiteral("隐藏");
inline const QString kClear = QStringLiteral("清除");
inline const QString kHintPrefix = QStringLiteral("如: ");
using ai_config_form_texts::kUnnamed;
inline const QString kTestName = QStringLiteral("测试配置");
using ai_config_form_texts::kNeedAddress;
using ai_config_form_texts::kNeedModel;
using ai_config_form_texts::kNeedName;
using ai_config_form_texts::kValidationFailed;
inline const QString kSaved = QStringLiteral("配置保存成功");
inline const QString kSaveFailed = QStringLiteral("配置保存失败: ");
// Examples in the custom form's address hint, and Ollama's local default.
inline const QString kOpenAIExampleAddress = QStringLiteral("https://api.example.com/v1");
using ai_config_form_texts::kOllamaDefaultAddress;

// MCP tab and dialog.
inline const QString kMcpTitle = QStringLiteral("MCP 配置");
inline const QString kMcpDescription = QStringLiteral("管理本机 MCP 服务地址、密钥与运行状态。");
inline const QString kMcpEdit = QStringLiteral("编辑配置");
inline const QString kMcpCardTitle = QStringLiteral("MCP 服务器配置");
inline const QString kMcpNotConfigured = QStringLiteral("未配置");
inline const QString kMcpRunning = QStringLiteral("运行中");
inline const QString kMcpStopped = QStringLiteral("已停止");
inline const QString kMcpDefaultPrefix = QStringLiteral("使用默认配置: ");
inline const QString kMcpHost = QStringLiteral("主机");
inline const QString kMcpPort = QStringLiteral("端口");
inline const QString kMcpKey = QStringLiteral("密钥");
inline const QString kMcpMaskedKey = QStringLiteral("••••••••");
inline const QString kMcpStart = QStringLiteral("启动服务");
inline const QString kMcpStop = QStringLiteral("停止服务");
inline const QString kMcpSaveFailed = QStringLiteral("保存MCP配置失败: ");
inline const QString kMcpStartFailed = QStringLiteral("启动MCP服务器失败: ");
inline const QString kMcpStopFailed = QStringLiteral("停止MCP服务器失败: ");
inline const QString kMcpLoadFailed = QStringLiteral("加载MCP配置失败: ");
inline const QString kMcpDialogTitle = QStringLiteral("MCP 配置");
inline const QString kMcpPortHint = QStringLiteral("9898");
inline const QString kMcpKeyLabel = QStringLiteral("密钥（可选）");
inline const QString kMcpKeyHint = QStringLiteral("请输入密钥");
inline const QString kMcpGenerateKey = QStringLiteral("生成随机密钥");
inline const QString kMcpExample = QStringLiteral("配置示例");
inline const QString kMcpCopy = QStringLiteral("复制配置");
inline const QString kMcpExampleLine = QStringLiteral("此配置用于客户端连接。客户端配置示例：");
inline const QString kMcpCopied = QStringLiteral("配置已复制到剪贴板");
// The server refuses such a listener; saying so here saves a failed restart.
inline const QString kMcpKeyRequired = QStringLiteral("监听非本机地址时必须设置密钥，可点击“生成随机密钥”");

} // namespace tavrio::ai_settings_texts
