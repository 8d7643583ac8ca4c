#pragma once

#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

class TagPopupController;

// The document node content of a link card; tag picks change only the
// card's copy.
class ZoltLinkDocCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit ZoltLinkDocCardController(cloud_client::DuvuZirNodeContent content, QObject *parent = nullptr);

    cloud_client::DuvuZirNodeContent docContent;
    bool isRichText() const;
    bool isMindMap() const;
    TagPopupController &tagPopupController();

    // Opens the node's group on the document pages; nothing when the node is gone.
    QCoro::Task<void> openOriginalDoc(QObject *context);
    void updateTags();

private:
    TagPopupController *_tagPopup = nullptr;
};

} // namespace tavrio
