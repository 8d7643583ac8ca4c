#include "app/view/desktop/search/link_set_detail/link_set_picker.h"

#include "app/widgets/app/toast.h"

namespace tavrio {

void pickLinkSet(QWidget *context, std::function<void(const cloud_client::ZoltLinkSet &)>)
{
    // Placeholder until ZoltLinkSetView lands.
    Toast::show(context, QStringLiteral("澜序链列表尚未开放"));
}

} // namespace tavrio
