/*
 * Turns the model's arguments into one guarded HTTP request and hands back the body as readable
 * text. execute checks the arguments first, sends through a WebHttpClient that checks the address
 * at every hop, then reduces and shortens the body on a background thread. Conversion depends only
 * on the content type, and the length limit applies after it. Failures from the request onward
 * come back as error results, so the model sees text and no exception.
 */
#include "agent/src/agent/tool/builtin/web_fetch_tool.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/agent/tool/builtin/web_address_guard.h"
#include "agent/src/agent/tool/builtin/web_http_client.h"
#include "agent/src/agent/tool/builtin/web_text.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include "base/background.h"

#include <QUrl>

#include <algorithm>

namespace agent {

using tool::ToolResult;

QString WebFetchTool::description() const
{
    return QStringLiteral(
        "通过 HTTP GET 或 POST 请求获取 URL 内容。返回处理后的内容：HTML 页面转为纯文本，JSON 响应格式化显示，其他内容原样返回。\n"
        "\n"
        "适用场景：\n"
        "- 读取文档或网页\n"
        "- 获取 API 响应\n"
        "- 访问在线资源\n"
        "\n"
        "仅允许 HTTP 和 HTTPS 协议，内网/私有网络地址已被安全屏蔽。");
}

// The defaults named in these descriptions (GET, 15 seconds, 50KB) are applied separately in
// execute, as value_or(15) and value_or(51200), so a change to one needs the same change to the
// other.
base::Json WebFetchTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["url"] = {{"type", "string"}, {"description", "要获取的 URL（仅限 HTTP 或 HTTPS）。"}};
    properties["method"] = {{"type", "string"}, {"description", "HTTP 请求方法。默认：GET。"}, {"enum", base::Json::array({"GET", "POST"})}};
    properties["headers"] = {{"type", "object"}, {"description", "自定义 HTTP 请求头，键值对形式。"}};
    properties["body"] = {{"type", "string"}, {"description", "POST 请求的请求体。"}};
    properties["timeout"] = {{"type", "integer"}, {"description", "超时时间（秒）。默认：15。"}};
    properties["max_bytes"] = {{"type", "integer"}, {"description", "最大响应大小（字节）。默认：50KB。"}};
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"url"})}};
}

// Matches by substring, so "text/html; charset=utf-8" still counts as HTML. A type such as
// "application/problem+json" does not contain "application/json" and is returned unchanged, as is
// a body without a content type. The lookup depends on the lower-case header names that
// WebHttpClient stores.
QString WebFetchTool::_processResponse(const QString &body, const QHash<QString, QString> &headers)
{
    const QString type = headers.value(QStringLiteral("content-type")).toLower();
    if (type.contains(QLatin1String("application/json")))
        return web_text::_formatJson(body);
    if (type.contains(QLatin1String("text/html")))
        return web_text::_extractHtmlText(body);
    return body;
}

// Shared with WebSearchTool, so a change in wording shows in both tools. A bad response gives just
// its status, such as "HTTP 404"; the body text carried by the error is not shown.
QString WebFetchTool::_formatHttpError(const HttpClientError &error)
{
    using Kind = HttpClientError::Kind;
    switch (error.kind()) {
    case Kind::connectionTimeout: return QStringLiteral("Connection timeout");
    case Kind::sendTimeout: return QStringLiteral("Send timeout");
    case Kind::receiveTimeout: return QStringLiteral("Receive timeout");
    case Kind::badResponse: return QStringLiteral("HTTP %1").arg(error.statusCode().value_or(0));
    case Kind::cancel: return QStringLiteral("Request cancelled");
    case Kind::connectionError:
        return QStringLiteral("Connection error: ") + (error.message().isEmpty() ? QStringLiteral("unknown") : error.message());
    // These kinds have no fixed wording and fall through to the error's own message, which is how
    // the redirect limit's text reaches the model.
    case Kind::badCertificate:
    case Kind::unknown: break;
    }
    return error.message().isEmpty() ? QStringLiteral("Unknown error") : error.message();
}

QCoro::Task<ToolResult> WebFetchTool::execute(base::Json arguments)
{
    const auto url = map_read::optText(arguments, "url");
    const auto method = map_read::optText(arguments, "method");
    const auto body = map_read::optText(arguments, "body");
    const auto timeout = map_read::optInt(arguments, "timeout");
    const auto maxBytes = map_read::optInt(arguments, "max_bytes");
    // Placed in the list first so that a User-Agent given by the model replaces it in the loop
    // below.
    WebHttpClient::Headers headers{{QStringLiteral("User-Agent"), QStringLiteral("Mozilla/5.0 (compatible; DodaVerod/1.0)")}};
    if (const auto it = arguments.find("headers"); it != arguments.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("headers: expected an object"));
        // Names are compared without regard to case, so "user-agent" removes "User-Agent" before
        // it is added, and of two spellings of one name the later one stays. Values that are not
        // strings are sent as their JSON text.
        for (const auto &[name, value] : it->items()) {
            const QString key = QString::fromStdString(name);
            const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : base::jsonToString(value);
            headers.removeIf([&key](const auto &h) { return h.first.compare(key, Qt::CaseInsensitive) == 0; });
            headers << qMakePair(key, text);
        }
    }

    if (!url || url->isEmpty())
        co_return ToolResult::error(QStringLiteral("url is required"));
    // Strict parsing rejects a malformed URL, where Qt's tolerant mode would try to repair it.
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid())
        co_return ToolResult::error(QStringLiteral("Invalid URL: ") + *url);
    // Comes before the host check so that a file URL, which may have no host, is answered with the
    // scheme rule and not with "Invalid URL".
    if (const auto refusal = WebHttpClient::schemeRefusal(parsed))
        co_return ToolResult::error(*refusal);
    if (parsed.host().isEmpty())
        co_return ToolResult::error(QStringLiteral("Invalid URL: ") + *url);

    const QString verb = method ? method->toUpper() : QStringLiteral("GET");
    const qint64 seconds = timeout.value_or(15);
    // The model's figure is taken up to the ceiling of what one read answers.
    const qint64 asked = maxBytes.value_or(51200);
    // A negative figure selects the ceiling itself and a larger one is lowered to it.
    const qint64 limit = asked < 0 ? kToolReadMaxBytes : std::min<qint64>(asked, kToolReadMaxBytes);
    try {
        // Clamping comes before the multiplication, so the product is at most 3,600,000 ms and
        // fits an int; 0 or a negative timeout becomes one second. The client is a local of this
        // coroutine and so stays alive while send is suspended.
        WebHttpClient client(int(std::clamp<qint64>(seconds, 1, 3600) * 1000), {}, /*guarded=*/true);
        WebHttpResponse response = co_await client.send(verb, parsed, body, headers);
        // An empty body is a success with a note, so the model can tell it from a failed request.
        if (response.body.isEmpty())
            co_return ToolResult::success(QStringLiteral("Empty response from ") + *url);
        // A page of megabytes takes its time to reduce: off the event loop.
        co_return co_await base::runInBackground([response = std::move(response), limit] {
            // Runs on another thread, so it works only on the captured response and limit and on
            // static functions. The limit is measured on the converted text: a large HTML page
            // with little text can pass whole.
            QString text = _processResponse(response.body, response.headers);
            // A cut body's full length is unknown, so the note gives the bytes read. It is added
            // even when the converted text is already within the limit.
            if (response.bodyCut) {
                text = leadingChars(text, limit)
                       + QStringLiteral("\n\n[Response truncated, only the first %1 bytes of a longer body were read]")
                             .arg(response.bodyBytes);
            } else if (text.size() > limit) {
                text = leadingChars(text, limit)
                       + QStringLiteral("\n\n[Response truncated, total %1 characters]").arg(response.body.size());
            }
            return ToolResult::success(text);
        });
    } catch (const WebAddressRefused &refused) {
        // A refusal is already a complete message, so it gets no "Request failed" prefix.
        co_return ToolResult::error(refused.message());
    } catch (const HttpClientError &error) {
        co_return ToolResult::error(QStringLiteral("Request failed: ") + _formatHttpError(error));
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("Request failed: ") + RetryUtil::errorText(std::current_exception()));
    }
}

} // namespace agent
