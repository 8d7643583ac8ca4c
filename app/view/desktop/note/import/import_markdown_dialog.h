#pragma once

#include "app/view/desktop/doc/import/import_frame_slot.h"
#include "app/view/desktop/note/import/import_markdown_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrio {
class DesktopDialogHost;
}

namespace note_import {

// The steps of the Markdown import into notes, rebuilt from the controller.
class ImportMarkdownDialogContent final : public ui_kit::MvcView<ImportMarkdownController>
{
public:
    explicit ImportMarkdownDialogContent(ImportMarkdownController *controller, QWidget *parent = nullptr);

    tavrio::DesktopDialogFrame *frame() const { return _slot.frame(); }

protected:
    void build() override;
    // While the files go through, only the figures change: rebuilding the
    // dialog for each file cost the run more than the files did.
    void rebuild() override;

private:
    QWidget *_buildStepContent();
    std::vector<QWidget *> _buildFooter();
    QWidget *_buildSelectFiles();

    doc_import::ImportFrameSlot _slot;
    QPointer<QWidget> _importing;
};

class ImportMarkdownDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("导入 Markdown 文件");
    static tavrio::DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<void> show(QWidget *context);
};

} // namespace note_import
