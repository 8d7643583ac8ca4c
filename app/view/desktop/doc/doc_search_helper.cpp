/*
 * Searches document contents for a keyword and turns the matching lines into short snippets
 * grouped by node. startSearch() fetches the content rows and then the nodes, joins them by uuid
 * and publishes the finished list in one step. A shared flag set by cancel() is tested after every
 * await, so a cancelled search leaves the earlier results as they were.
 */
#include "app/view/desktop/doc/doc_search_helper.h"

#include "app/service/doc/doc_service_impl.h"

#include <QElapsedTimer>
#include <QHash>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace {

const QString kEllipsis = QStringLiteral("...");

// Cut positions never split a surrogate pair.
qsizetype atCharStart(const QString &text, qsizetype index)
{
    // An index between the two halves of a pair moves back by one, so the whole character falls
    // after the cut.
    if (index > 0 && index < text.size() && text.at(index).isLowSurrogate())
        return index - 1;
    return index;
}

QString snippetOf(const QString &line, const QString &lowerLine, const QString &lowerKeyword)
{
    if (line.size() <= DocSearchHelper::kMaxLine)
        return line;
    // The caller has already found the keyword in this line. In a line of 1000 with a 4-long
    // keyword at 300, the cut runs from 250 to 354 with dots at both ends; at 30 it starts at 0
    // and has dots only at the end.
    const qsizetype position = lowerLine.indexOf(lowerKeyword);
    if (position == 0)
        return line.left(atCharStart(line, DocSearchHelper::kMaxLine)) + kEllipsis;
    const qsizetype start = atCharStart(line, std::max<qsizetype>(0, position - DocSearchHelper::kContext));
    const qsizetype end = atCharStart(
        line, std::min<qsizetype>(line.size(), position + lowerKeyword.size() + DocSearchHelper::kContext));
    return (start > 0 ? kEllipsis : QString()) + line.mid(start, end - start)
           + (end < line.size() ? kEllipsis : QString());
}

} // namespace

DocSearchHelper::DocSearchHelper(std::optional<QString> docGroupId, std::optional<QString> repoId,
                                 DocServiceImpl &docService, QString keyword)
    : _docGroupId(std::move(docGroupId)), _repoId(std::move(repoId)), _docService(docService),
      _keyword(keyword.trimmed())
{
}

QCoro::Task<void> DocSearchHelper::startSearch()
{
    if (_keyword.isEmpty())
        co_return;
    // The coroutine's own copy of the flag outlives the helper, and it is tested before any member
    // is used again. An owner that drops the helper during a search therefore has to cancel it
    // first.
    const auto cancelled = _cancelled;
    const auto contents = co_await _docService.searchDocByKeyword(_repoId, _keyword, _docGroupId);
    if (*cancelled || contents.isEmpty())
        co_return;
    // The hits' nodes in one query rather than one lookup per hit; deleted nodes are not in it.
    const auto nodes = co_await _docService.queryDocNodeList(_docGroupId);
    if (*cancelled)
        co_return;
    // Cutting thousands of texts is long work for the UI loop: it yields between slices,
    // and once more before the results go out, so publishing them has a turn of its own.
    QElapsedTimer slice;
    slice.start();
    auto yieldWhenLong = [&slice]() -> QCoro::Task<void> {
        if (slice.elapsed() >= kSliceMs) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            slice.restart();
        }
    };
    // Maps each uuid to its index in nodes, so matching a content row needs no scan of the list.
    QHash<QString, qsizetype> byUuid;
    byUuid.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i)
        byUuid.insert(nodes[i].uuid.toString(), i);
    QList<SearchResult> results;
    results.reserve(contents.size());
    for (const auto &content : contents) {
        co_await yieldWhenLong();
        if (*cancelled)
            co_return;
        // A content row whose node is not in the list gives no result.
        const auto node = byUuid.constFind(content.docNodeId.value_or(QString()));
        if (node == byUuid.constEnd())
            continue;
        results << SearchResult{nodes[*node], extractSearchItems(content, _keyword, cancelled.get())};
        if (*cancelled)
            co_return;
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (*cancelled)
        co_return;
    _results = std::move(results);
}

QList<SearchItem> DocSearchHelper::extractSearchItems(const cloud_client::DuvuZirNodeContent &content,
                                                      const QString &keyword, const bool *cancelled)
{
    QList<SearchItem> items;
    if (keyword.isEmpty())
        return items;
    // The plain text wins whenever it is set, even if empty; the node content is used only when
    // there is none.
    const QString text = content.textContent ? *content.textContent : content.docNodeContent.value_or(QString());
    if (text.isEmpty())
        return items;
    const QString lowerKeyword = keyword.toLower();
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (cancelled && *cancelled)
            return {};
        // Both sides are lowered, so the match ignores case while the snippet keeps the line's own
        // spelling.
        const QString lowerLine = line.toLower();
        if (!lowerLine.contains(lowerKeyword))
            continue;
        SearchItem item;
        item.type = QStringLiteral("doc");
        item.text = snippetOf(line, lowerLine, lowerKeyword);
        item.extra["line"] = i + 1;
        items << item;
    }
    return items;
}

} // namespace tavrio
