/*
 * Sends the query as a form to the configured search page and turns the returned HTML into a
 * numbered list of titles, URLs and snippets. execute checks the arguments and formats the list,
 * _searchDuckDuckGo makes the request, and _parseDuckDuckGoResults extracts the entries on a
 * background thread. Request errors become error results worded by WebFetchTool, while a search
 * without hits is a success.
 */
#include "agent/src/agent/tool/builtin/web_search_tool.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/tool/builtin/web_fetch_tool.h"
#include "agent/src/agent/tool/builtin/web_http_client.h"
#include "agent/src/agent/tool/builtin/web_text.h"
#include "agent/src/agent/tool/builtin/web_tool_settings.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/background.h"

#include <QRegularExpression>
#include <QUrl>

namespace agent {

using tool::ToolResult;

QString WebSearchTool::description() const
{
    return QStringLiteral(
        "使用搜索引擎搜索互联网，返回包含标题、URL 和摘要的结果列表。\n"
        "\n"
        "适用场景：\n"
        "- 查找文档或 API\n"
        "- 搜索编程问题的解决方案\n"
        "- 获取最新信息\n"
        "- 研究最佳实践或教程");
}

// The default of 5 in the description is applied in execute by value_or(5); the two have to change
// together.
base::Json WebSearchTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["query"] = {{"type", "string"}, {"description", "搜索关键词或问题。"}};
    properties["max_results"] = {{"type", "integer"}, {"description", "最大返回结果数。默认：5。"}};
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array({"query"})}};
}

// Collects links and snippets in two separate passes and joins them by position, the third link
// with the third snippet. This relies on the page listing both in the same order. It keeps no
// state of its own beyond constant expressions, so it can run off the event loop.
QList<WebSearchTool::_SearchResult> WebSearchTool::_parseDuckDuckGoResults(const QString &page, qint64 max)
{
    // The dot must match line breaks because a title or snippet may span several lines of HTML.
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Expects class before href inside the tag, both in double quotes. Group 1 is the URL, group 2
    // the title's inner HTML. Being static, the expression is built once, and C++ guards that
    // first initialisation across threads.
    static const QRegularExpression link(QStringLiteral(R"re(<a[^>]*class="result-link"[^>]*href="([^"]*)"[^>]*>(.*?)</a>)re"), options);
    static const QRegularExpression snippet(QStringLiteral(R"re(<td[^>]*class="result-snippet"[^>]*>(.*?)</td>)re"), options);
    QList<QRegularExpressionMatch> links;
    for (auto it = link.globalMatch(page); it.hasNext();)
        links << it.next();
    QList<QRegularExpressionMatch> snippets;
    for (auto it = snippet.globalMatch(page); it.hasNext();)
        snippets << it.next();

    QList<_SearchResult> results;
    // max limits the links looked at, so one skipped for an empty title or URL still uses up a
    // place. The index counts skipped links too, which keeps later ones paired with their own
    // snippets. A max of 0 or less gives an empty list.
    for (qsizetype i = 0; i < links.size() && i < max; ++i) {
        const QString url = links[i].captured(1);
        const QString title = web_text::_stripHtmlTags(links[i].captured(2)).trimmed();
        // With fewer snippets than links, the remaining results keep an empty snippet and are
        // still listed.
        const QString text = i < snippets.size() ? web_text::_stripHtmlTags(snippets[i].captured(1)).trimmed() : QString();
        if (!url.isEmpty() && !title.isEmpty())
            results << _SearchResult{title, url, text};
    }
    return results;
}

QCoro::Task<QList<WebSearchTool::_SearchResult>> WebSearchTool::_searchDuckDuckGo(QString query, qint64 max)
{
    // The page address is a setting, not model input, so the address guard does not apply.
    WebHttpClient client(15000,
                         {{QStringLiteral("User-Agent"),
                           QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36")},
                          {QStringLiteral("Accept"), QStringLiteral("text/html,application/xhtml+xml")}},
                         /*guarded=*/false);
    // Encoding keeps the query inside its own field: "a&b" is sent as "a%26b", so the ampersand
    // does not start a new parameter. The encoded bytes are plain ASCII, which makes the Latin-1
    // conversion lossless.
    const QString form = QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)) + QStringLiteral("&kl=wt-wt");
    // The content type has to be given here, since _once labels a body without one as JSON.
    WebHttpResponse response = co_await client.send(
        QStringLiteral("POST"), QUrl(WebToolSettings::searchPageUrl()), form,
        {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}});
    // An empty page counts as no results and ends in the "No search results" message, not in an
    // error.
    if (response.body.isEmpty())
        co_return QList<_SearchResult>{};
    // Scanning a page of megabytes takes its time: off the event loop.
    co_return co_await base::runInBackground(
        [page = std::move(response.body), max] { return _parseDuckDuckGoResults(page, max); });
}

QCoro::Task<ToolResult> WebSearchTool::execute(base::Json arguments)
{
    const auto query = map_read::optText(arguments, "query");
    const auto maxResults = map_read::optInt(arguments, "max_results");
    if (!query || query->isEmpty())
        co_return ToolResult::error(QStringLiteral("query is required"));
    const qint64 max = maxResults.value_or(5);
    QList<_SearchResult> results;
    // Covers both the request and the parsing. WebAddressRefused needs no handler of its own,
    // because only a guarded client throws it.
    try {
        results = co_await _searchDuckDuckGo(*query, max);
    } catch (const HttpClientError &error) {
        co_return ToolResult::error(QStringLiteral("Search failed: ") + WebFetchTool::_formatHttpError(error));
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("Search failed: ") + RetryUtil::errorText(std::current_exception()));
    }
    // Also the answer when a page arrived but the expressions matched nothing in it.
    if (results.isEmpty())
        co_return ToolResult::success(QStringLiteral("No search results found for: ") + *query);
    QString text = QStringLiteral("Search results for \"") + *query + QStringLiteral("\":\n\n");
    for (qsizetype i = 0; i < results.size(); ++i) {
        // The number is filled in before the title is appended, so a "%1" inside a title stays as
        // it is.
        text += QStringLiteral("%1. **").arg(i + 1) + results[i].title + QStringLiteral("**\n");
        text += QStringLiteral("   URL: ") + results[i].url + u'\n';
        text += QStringLiteral("   ") + results[i].snippet + u'\n';
        text += u'\n';
    }
    // Trimming removes the blank line that the loop leaves after the last entry.
    co_return ToolResult::success(text.trimmed());
}

} // namespace agent
