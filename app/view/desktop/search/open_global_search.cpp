/*
 * Turns the arguments into search options and opens GlobalSearchView with them; an empty type
 * leaves the options' own default.
 */
#include "app/view/desktop/search/open_global_search.h"

#include "app/view/desktop/search/global_search_view.h"

namespace tavrio {

void openGlobalSearch(QWidget *context, const QString &type, const std::optional<QDateTime> &day)
{
    GlobalSearchOptions options;
    if (!type.isEmpty())
        options.initialType = type;
    options.initialDate = day;
    GlobalSearchView::show(context, options);
}

} // namespace tavrio
