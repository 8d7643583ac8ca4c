#include "app/view/desktop/search/link_set_detail/link_search_opener.h"

#include "app/widgets/app/toast.h"

namespace tavrio {

void openLinkSearch(QWidget *context, std::function<void(LinkTarget)>)
{
    // Placeholder until GlobalSearchView lands.
    Toast::show(context, QStringLiteral("全局搜索尚未开放"));
}

} // namespace tavrio
