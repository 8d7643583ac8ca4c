#pragma once

#include "app/view/desktop/doc/import/import_duvuzir_controller.h"
#include "app/view/desktop/doc/import/import_frame_slot.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

namespace tavrio {
class DesktopDialogHost;
}

namespace doc_import {

// The five steps of the legacy folder import, rebuilt from the controller.
class ImportDuvuzirDialogContent final : public ui_kit::MvcView<ImportDuvuzirController>
{
public:
    explicit ImportDuvuzirDialogContent(ImportDuvuzirController *controller, QWidget *parent = nullptr);

    tavrio::DesktopDialogFrame *frame() const { return _slot.frame(); }

protected:
    void build() override;
    void rebuild() override { build(); }

private:
    QWidget *_buildStepContent();
    std::vector<QWidget *> _buildFooter();
    QWidget *_buildSelectRepoStep();
    QWidget *_buildScanningStep();
    QWidget *_buildConfirmImportStep();
    QWidget *_buildImportingStep();
    QWidget *_buildCompletedStep();

    ImportFrameSlot _slot;
};

class ImportDuvuzirDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("导入 DuvuZir 文档仓库");
    static tavrio::DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<void> show(QWidget *context);
};

} // namespace doc_import
