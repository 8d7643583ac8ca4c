/*
 * Carries the task of a link card and gives the card its description and the way to the original;
 * the task is set at construction, and nothing here reloads or stores it.
 */
#pragma once

#include "cloud_client/src/protocol/task_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The task of a link card.
class ZoltLinkTaskCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    // In the initializer the first task is the member and the one inside std::move the parameter,
    // which hides the member there.
    explicit ZoltLinkTaskCardController(cloud_client::ZoltTask task, QObject *parent = nullptr)
        : ui_kit::MvcContextController(parent), task(std::move(task))
    {
    }

    cloud_client::ZoltTask task;
    std::optional<QString> description() const { return task.description; }
    void openOriginalTask(QObject *context) const;
};

} // namespace tavrio
