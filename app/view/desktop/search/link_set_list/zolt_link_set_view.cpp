#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"

namespace tavrio {

QCoro::Task<void> ZoltLinkSetView::show(QWidget *, std::function<void(const cloud_client::ZoltLinkSet &)>)
{
    co_return;
}

} // namespace tavrio
