#include "app/view/desktop/search/global_search_view.h"

namespace tavrio {

void GlobalSearchView::show(QWidget *, const GlobalSearchOptions &)
{
}

} // namespace tavrio
