#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

namespace doc_import {

// The controller of an import dialog. Closing the dialog does not stop a run:
// a controller whose view goes while it runs lets go of the view and lives
// on until the run ends, writing every row it meant to write.
class ImportRunController : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using ui_kit::MvcContextController::MvcContextController;

    void onDispose() override;
    // Closes the dialog the controller's view lies in.
    void closeDialog();

protected:
    // True while a run is under way.
    virtual bool runActive() const = 0;
    // Called at the end of every run; a controller without its view goes now.
    void runEnded();
    void toast(const QString &message) const;

private:
    bool _orphaned = false;
};

} // namespace doc_import
