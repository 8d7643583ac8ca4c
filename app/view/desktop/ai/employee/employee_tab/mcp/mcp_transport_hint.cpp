/*
 * Shows a tinted, rounded panel with an icon, a title and an explanation of the chosen MCP
 * transport. textsFor() maps the transport to its texts, setTransport() puts them into the labels,
 * and paintEvent() draws the panel behind those labels.
 */
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_transport_hint.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {
QColor primary(const DesktopLayoutTokens &t)
{
    return t.primaryColor();
}
QColor variant(const DesktopLayoutTokens &t)
{
    return t.mutedColor();
}
} // namespace

// An unknown transport falls back to the stdio icon and title, with a shorter text that has no
// example.
McpTransportHint::Texts McpTransportHint::textsFor(const QString &transportType)
{
    if (transportType == u"stdio")
        return {QStringLiteral("terminal"), QStringLiteral("Stdio (本地进程)"),
                QStringLiteral("通过启动本地子进程通信，适用于本地 MCP 服务器。\n"
                               "示例: npx -y @modelcontextprotocol/server-filesystem ~/Documents")};
    if (transportType == u"sse")
        return {QStringLiteral("stream"), QStringLiteral("SSE (Server-Sent Events)"),
                QStringLiteral("通过 HTTP SSE 长连接通信，适用于远程 MCP 服务器。\n示例: http://localhost:3000/sse")};
    if (transportType == u"http")
        return {QStringLiteral("http"), QStringLiteral("HTTP (Streamable HTTP)"),
                QStringLiteral("通过 HTTP POST + SSE 接收响应，MCP 协议推荐方式。\n示例: http://localhost:3000/mcp")};
    return {QStringLiteral("terminal"), QStringLiteral("Stdio (本地进程)"),
            QStringLiteral("通过启动本地子进程进行通信。")};
}

McpTransportHint::McpTransportHint(const QString &transportType, QWidget *parent) : QWidget(parent)
{
    // The padding belongs to the widget, not the layout: the layout stays 10 inside while
    // paintEvent() still fills the whole rectangle.
    setContentsMargins(10, 10, 10, 10);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The labels start empty; the setTransport() call at the end fills them, so it must come after
    // all three exist.
    _icon = EmployeeDetailStyle::glyph(QString(), 18, primary, this);
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    _title = EmployeeDetailStyle::text(QString(), 13, QFont::DemiBold, primary, 1, 0, this);
    _text = EmployeeDetailStyle::text(QString(), 12, QFont::Normal, variant, 0, 1.45, this);
    column->addWidget(_title);
    column->addWidget(_text);
    row->addLayout(column, 1);
    setTransport(transportType);
}

void McpTransportHint::setTransport(const QString &transportType)
{
    _texts = textsFor(transportType);
    _icon->setText(_texts.icon);
    _title->setText(_texts.title);
    _text->setText(_texts.text);
    // Keeps the name that assistive tools read in step with the visible title.
    setAccessibleName(_texts.title);
}

void McpTransportHint::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A 1 wide line is centred on its path, so half of it would fall outside the widget at the
    // very edge. A panel 200 wide is drawn from 0.5 to 199.5, which keeps the border whole.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = t.primarySoft(0.3);
    QColor border = t.primaryColor();
    border.setAlphaF(0.2);
    // The fill goes first, so that the faint border is drawn on top of it.
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

} // namespace tavrio
