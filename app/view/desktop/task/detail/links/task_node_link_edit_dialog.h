#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <functional>

class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "编辑资料": the title and the address of a link. "确定", or Enter in the
// address field, closes it and hands the link with both texts as typed
// (empty ones too) to `save`.
class TaskNodeLinkEditDialog final
{
public:
    using Save = std::function<void(cloud_client::ZoltTaskNodeLink link)>;

    static DesktopDialogHost *createHost(QWidget *context, cloud_client::ZoltTaskNodeLink link, Save save);
    static void open(QWidget *context, cloud_client::ZoltTaskNodeLink link, Save save);
    static QLineEdit *titleField(DesktopDialogHost *host);
    static QLineEdit *linkField(DesktopDialogHost *host);
};

} // namespace tavrio
