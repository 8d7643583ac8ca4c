/*
 * Lets the user choose a link's target through the global search: the tapped hit is turned into a
 * LinkTarget and passed to the caller's callback, which may be empty.
 */
#include "app/view/desktop/search/link_set_detail/link_search_opener.h"

#include "app/view/desktop/search/global_search_options.h"
#include "app/view/desktop/search/global_search_view.h"

namespace tavrio {

void openLinkSearch(QWidget *context, std::function<void(LinkTarget)> onPick)
{
    GlobalSearchOptions options;
    options.onResultTap = [onPick](const global_search::SearchResult &hit) {
        if (onPick)
            onPick(LinkTarget::fromSearchResult(hit));
    };
    GlobalSearchView::show(context, options);
}

} // namespace tavrio
