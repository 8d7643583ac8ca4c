#pragma once

#include "app/service/project/agent_project_feed.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The create page's form: the four typed texts and the saving flag.
class MobileProjectCreateController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit MobileProjectCreateController(AIDeviceClient *client = nullptr, QObject *parent = nullptr);
    ~MobileProjectCreateController() override;

    QString name;
    QString description;
    QString workPath;
    QString gitUrl;

    bool isSaving() const { return _saving; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    // True once the project is stored; a blank name or a failure is told in a toast.
    QCoro::Task<bool> saveProject();

private:
    AgentProjectFeed _feed;
    bool _saving = false;
};

} // namespace tavrio
