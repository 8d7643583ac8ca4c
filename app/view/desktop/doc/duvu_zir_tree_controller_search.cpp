#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include "app/service/doc/doc_service_impl.h"

namespace tavrio {

QCoro::Task<void> DuvuZirTreeController::searchDoc()
{
    if (_runningSearch)
        _runningSearch->cancel();
    _searchResults.clear();
    emit updateView();
    const auto repo = docRepoId();
    const auto group = repo && !repo->isEmpty() ? std::nullopt : docGroupId();
    const quint64 generation = ++_searchGeneration;
    auto search = std::make_shared<DocSearchHelper>(group, repo, docService(), _searchText.trimmed());
    _runningSearch = search;
    QPointer<DuvuZirTreeController> self(this);
    co_await search->startSearch();
    // A newer search may have started while this one waited; only the newest publishes.
    if (!self || search->cancelled() || generation != _searchGeneration)
        co_return;
    _searchResults = search->results();
    emit updateView();
}

void DuvuZirTreeController::clearSearch()
{
    _searchText.clear();
    emit updateView();
}

} // namespace tavrio
