/*
 * Starts the link set dialog without waiting for it; the choice arrives later through the
 * callback, and a failure text goes along with the detached task.
 */
#include "app/view/desktop/search/link_set_detail/link_set_picker.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"

namespace tavrio {

void pickLinkSet(QWidget *context, std::function<void(const cloud_client::ZoltLinkSet &)> onPick)
{
    content::startDetached(ZoltLinkSetView::show(context, std::move(onPick)), QStringLiteral("打开澜序链列表失败"));
}

} // namespace tavrio
