/*
 * Holds the Chinese texts for the MCP server list and for the form that adds or edits a server.
 * List texts come first, then the form's labels, hints, help and messages for required fields.
 * Being inline, each constant is one object shared by the source files that include this header.
 * Some are only pieces, to be joined with a number before they are shown.
 */
#pragma once

#include <QString>

namespace tavrio::employee_mcp_text {

inline const QString kEmptyTitle = QStringLiteral("暂无 MCP 服务");
inline const QString kEmptyText = QStringLiteral("添加 MCP 服务以连接外部工具");
inline const QString kAddServer = QStringLiteral("添加 MCP 服务");
inline const QString kEditServer = QStringLiteral("编辑 MCP 服务");
inline const QString kCreate = QStringLiteral("创建 MCP");
// Starts with a space because the view puts the number of entries right before it: 3 gives "3
// 个服务".
inline const QString kCountSuffix = QStringLiteral(" 个服务");
inline const QString kState = QStringLiteral("状态");
inline const QString kTransport = QStringLiteral("传输");
inline const QString kCommandLabel = QStringLiteral("启动命令");
inline const QString kUrlLabel = QStringLiteral("服务地址");
inline const QString kTest = QStringLiteral("测试连接");
inline const QString kTesting = QStringLiteral("检测中");
// Begins with a space like kCountSuffix, so a number can stand directly before it.
inline const QString kToolsSuffix = QStringLiteral(" 工具");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kEnabled = QStringLiteral("已启用");
inline const QString kDisabled = QStringLiteral("已停用");
inline const QString kConnected = QStringLiteral("已连接");
inline const QString kFailed = QStringLiteral("连接失败");
inline const QString kTestFailedFallback = QStringLiteral("连接测试失败");
// A pattern for QString::arg, which puts the number in place of %1: 5 gives "还有 5 个工具". A
// translation must keep the %1.
inline const QString kMoreTools = QStringLiteral("还有 %1 个工具");
inline const QString kToggleName = QStringLiteral("启用");

inline const QString kCancel = QStringLiteral("取消");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kName = QStringLiteral("服务名称");
inline const QString kNameHint = QStringLiteral("输入 MCP 服务名称");
inline const QString kDescription = QStringLiteral("描述");
inline const QString kDescriptionHint = QStringLiteral("输入描述（可选）");
inline const QString kTransportType = QStringLiteral("传输类型");
inline const QString kCommandHint = QStringLiteral("例如: npx");
inline const QString kCommandHelp = QStringLiteral("可执行程序名称或路径，需已在系统 PATH 中");
inline const QString kArgs = QStringLiteral("命令参数");
// Shows the form that kArgsHelp describes: arguments on one line, parted by spaces.
inline const QString kArgsHint = QStringLiteral("-y @modelcontextprotocol/server-filesystem /path/to/dir");
inline const QString kArgsHelp = QStringLiteral("空格分隔的参数列表");
inline const QString kEnv = QStringLiteral("环境变量（可选）");
inline const QString kEnvHint = QStringLiteral("API_KEY=your-api-key");
// The \n sequences are real line breaks, so this help takes four lines: the rule, a heading and
// two examples.
inline const QString kEnvHelp = QStringLiteral(
    "每行一个，格式: KEY=VALUE\n示例:\nAPI_KEY=your-api-key\nNODE_ENV=production");
inline const QString kUrl = QStringLiteral("服务 URL");
// The two URL hints differ only in the path, /sse for the SSE transport and /mcp for Streamable
// HTTP.
inline const QString kSseUrlHint = QStringLiteral("http://localhost:3000/sse");
inline const QString kHttpUrlHint = QStringLiteral("http://localhost:3000/mcp");
inline const QString kSseUrlHelp = QStringLiteral("远程 MCP 服务的 SSE 端点地址");
inline const QString kHttpUrlHelp = QStringLiteral("远程 MCP 服务的 Streamable HTTP 端点地址");
inline const QString kHeaders = QStringLiteral("自定义请求头（可选）");
inline const QString kHeadersHint = QStringLiteral("Authorization: Bearer your-token");
// Headers use a colon between key and value, where the environment variables above use an equals
// sign.
inline const QString kHeadersHelp = QStringLiteral(
    "每行一个，格式: Key: Value\n示例:\nAuthorization: Bearer your-token\nX-Api-Key: your-api-key");
inline const QString kNameRequired = QStringLiteral("请输入服务名称");
// A command belongs to stdio servers and a URL to the other transports, so these two messages are
// for alternative fields.
inline const QString kCommandRequired = QStringLiteral("请输入启动命令");
inline const QString kUrlRequired = QStringLiteral("请输入服务 URL");

} // namespace tavrio::employee_mcp_text
