#pragma once

#include "cloud_client/src/protocol/link_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

#include <optional>

namespace tavrio {

class ZoltLinkService;

// The create or edit form of a link set: its title and introduction texts.
class CreateEditZoltLinkSetController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    // No set: the form creates one.
    explicit CreateEditZoltLinkSetController(std::optional<cloud_client::ZoltLinkSet> linkSet = std::nullopt,
                                             QObject *parent = nullptr);
    ~CreateEditZoltLinkSetController() override;

    ZoltLinkService &linkService();
    bool isEdit() const { return _linkSet.has_value(); }
    const std::optional<cloud_client::ZoltLinkSet> &linkSet() const { return _linkSet; }

    QString titleText;
    QString introText;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    // Creates or updates through the service; throws what it throws.
    QCoro::Task<void> createOrUpdateLinkSet();

private:
    std::optional<cloud_client::ZoltLinkSet> _linkSet;
    ZoltLinkService *_linkService = nullptr;
};

} // namespace tavrio
