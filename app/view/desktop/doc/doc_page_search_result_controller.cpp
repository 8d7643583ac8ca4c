#include "app/view/desktop/doc/doc_page_search_result_controller.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

namespace tavrio {

DocPageSearchResultController::DocPageSearchResultController(QString keyword, SearchResult result, bool expanded,
                                                             QObject *parent)
    : QObject(parent), _keyword(std::move(keyword)), _result(std::move(result)), _expanded(expanded)
{
}

void DocPageSearchResultController::toggleExpanded()
{
    _expanded = !_expanded;
    emit updateView();
}

void DocPageSearchResultController::onDidUpdateWidget(const DocPageSearchResultController &old)
{
    _keyword = old._keyword;
    _result = old._result;
    _expanded = old._expanded;
    _treeController = old._treeController;
}

void DocPageSearchResultController::openDocNode(std::optional<SearchItem> searchItem)
{
    if (!_treeController)
        return;
    content::startDetached(_treeController->openDocNode(_result.node, true, std::move(searchItem)),
                  QStringLiteral("[DocSearchResult] open"));
}

} // namespace tavrio
