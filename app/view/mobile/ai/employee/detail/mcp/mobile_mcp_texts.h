/*
 * Keeps the wording, the transport table and the badge colours of the MCP screens in one place.
 * The constants are inline, so the files that include them share one instance, but static
 * initialisers in other files should not depend on them being ready. The transport table ties an
 * identifier to the icon, segment label and hint shown for it, with a separate fallback entry
 * beside it.
 */
#pragma once

#include <QColor>
#include <QString>

namespace tavrio::mobile_mcp_texts {

inline const QString kEmptyTitle = QStringLiteral("暂无 MCP 服务");
inline const QString kEmptyText = QStringLiteral("添加 MCP 服务以连接外部工具");
inline const QString kAddMcp = QStringLiteral("添加 MCP 服务");
inline const QString kListTitle = QStringLiteral("MCP 服务列表");
inline const QString kAddServer = QStringLiteral("添加服务");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kToggle = QStringLiteral("启用");

inline const QString kEditTitle = QStringLiteral("编辑 MCP 服务");
inline const QString kIntro = QStringLiteral("MCP 服务用于连接外部工具、文件系统或远程能力。");
inline const QString kBasics = QStringLiteral("基础信息");
inline const QString kConnection = QStringLiteral("连接方式");
inline const QString kParams = QStringLiteral("参数");
inline const QString kName = QStringLiteral("服务名称");
inline const QString kNameHint = QStringLiteral("输入 MCP 服务名称");
inline const QString kDescription = QStringLiteral("描述");
inline const QString kDescriptionHint = QStringLiteral("输入描述（可选）");
inline const QString kCommand = QStringLiteral("启动命令");
inline const QString kCommandHint = QStringLiteral("例如: npx");
inline const QString kArgs = QStringLiteral("命令参数");
// Split at spaces, as the help text below tells the user, this example gives three arguments: -y,
// the package name and /path.
inline const QString kArgsHint = QStringLiteral("-y @modelcontextprotocol/server-filesystem /path");
inline const QString kArgsHelp = QStringLiteral("空格分隔的参数列表");
inline const QString kEnv = QStringLiteral("环境变量");
inline const QString kEnvHint = QStringLiteral("API_KEY=your-api-key");
// Asks for one variable a line with an equals sign between name and value; the header help further
// down asks for a colon instead.
inline const QString kEnvHelp = QStringLiteral("每行一个，格式: KEY=VALUE");
inline const QString kUrl = QStringLiteral("服务 URL");
// The two URL hints differ in their path alone, /sse here and /mcp below, and share the kUrl
// label.
inline const QString kSseUrlHint = QStringLiteral("http://localhost:3000/sse");
inline const QString kHttpUrlHint = QStringLiteral("http://localhost:3000/mcp");
inline const QString kHeaders = QStringLiteral("自定义请求头");
inline const QString kHeadersHint = QStringLiteral("Authorization: Bearer your-api-key");
inline const QString kHeadersHelp = QStringLiteral("每行一个，格式: Key: Value");
inline const QString kAdd = QStringLiteral("添加");
inline const QString kSave = QStringLiteral("保存");
inline const QString kNameRequired = QStringLiteral("请输入服务名称");
inline const QString kCommandRequired = QStringLiteral("请输入启动命令");
inline const QString kUrlRequired = QStringLiteral("请输入服务 URL");
// Ends in a colon and a space so that an error text can be appended directly.
inline const QString kSaveFailed = QStringLiteral("保存失败: ");
inline const QString kNoController = QStringLiteral("MCP 标签页已关闭");

// The transports a server speaks, as the segments and hints show them.
struct Transport
{
    // Identifies the entry; the edit page's starting transport, "stdio", equals the first entry's
    // value.
    QString value;
    QString icon;
    QString label;
    QString title;
    QString explanation;
};
// The count has to agree with the edit page's array of three segment buttons.
inline const Transport kTransports[] = {
    {QStringLiteral("stdio"), QStringLiteral("terminal"), QStringLiteral("Stdio"), QStringLiteral("Stdio (本地进程)"),
     QStringLiteral("通过启动本地子进程通信，适用于本地 MCP 服务器。")},
    {QStringLiteral("sse"), QStringLiteral("stream"), QStringLiteral("SSE"), QStringLiteral("SSE (Server-Sent Events)"),
     QStringLiteral("通过 HTTP SSE 长连接通信，适用于远程 MCP 服务器。")},
    {QStringLiteral("http"), QStringLiteral("http"), QStringLiteral("HTTP"), QStringLiteral("HTTP (Streamable HTTP)"),
     QStringLiteral("通过 HTTP POST + SSE 接收响应，MCP 协议推荐方式。")},
};
// Its empty value equals none of the identifiers above, and its empty label leaves nothing to
// write on a segment. The title repeats the stdio one.
inline const Transport kOtherTransport{QString(), QStringLiteral("terminal"), QString(),
                                       QStringLiteral("Stdio (本地进程)"),
                                       QStringLiteral("通过启动本地子进程进行通信。")};

// Badge colours mark the transport kind, the same in both themes.
inline const QColor kTeal(0x00, 0x96, 0x88);
inline const QColor kOrange(0xFF, 0x98, 0x00);
inline const QColor kBlue(0x21, 0x96, 0xF3);
inline const QColor kGrey(0x9E, 0x9E, 0x9E);

} // namespace tavrio::mobile_mcp_texts
