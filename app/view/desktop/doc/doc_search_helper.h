#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_host.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace tavrio {

class DocServiceImpl;

// One hit node of a document search and the matching lines of its text.
struct SearchResult
{
    cloud_client::DuvuZirNode node;
    QList<SearchItem> items;
};

// One search over the document contents of a repository (or a group); cancelling it
// keeps a superseded search from publishing or finishing its work.
class DocSearchHelper final
{
public:
    static constexpr int kMaxLine = 200;
    static constexpr int kContext = 50;
    // Longest stretch of snippet cutting between two turns of the UI loop.
    static constexpr int kSliceMs = 4;

    DocSearchHelper(std::optional<QString> docGroupId, std::optional<QString> repoId, DocServiceImpl &docService,
                    QString keyword);

    QCoro::Task<void> startSearch();
    void cancel() { *_cancelled = true; }
    bool cancelled() const { return *_cancelled; }
    const QList<SearchResult> &results() const { return _results; }

    // The matching lines of one content row as snippets (type "doc", extra {"line": n}).
    static QList<SearchItem> extractSearchItems(const cloud_client::DuvuZirNodeContent &content, const QString &keyword,
                                                const bool *cancelled = nullptr);

private:
    std::optional<QString> _docGroupId;
    std::optional<QString> _repoId;
    DocServiceImpl &_docService;
    QString _keyword;
    // Shared with the running coroutine, which may outlive this object's owner.
    std::shared_ptr<bool> _cancelled = std::make_shared<bool>(false);
    QList<SearchResult> _results;
};

} // namespace tavrio
