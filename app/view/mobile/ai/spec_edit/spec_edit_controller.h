#pragma once

#include "app/view/mobile/ai/spec_read/spec_page_controller.h"

#include <memory>

namespace tavrio {

class MarkdownViewerController;

// The spec edit page: the spec found as the read page finds it, shown in
// view mode; edit mode changes its content, which is saved through the
// agent. The agent keeps a spec's title, so the title is shown, not edited.
class SpecEditController final : public SpecPageController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecEditController)

public:
    static inline const QString kSaved = QStringLiteral("保存成功");
    static inline const QString kSaveFailed = QStringLiteral("保存失败");

    using SpecPageController::SpecPageController;
    ~SpecEditController() override;

    bool isSaving() const { return _isSaving; }
    bool isEditing() const { return _isEditing; }
    const QString &titleText() const { return _titleText; }
    const QString &contentText() const { return _contentText; }
    void setContentText(const QString &text) { _contentText = text; }
    bool hasChanges() const;
    std::shared_ptr<MarkdownViewerController> markdownController() const { return _markdown; }

    void enterEditMode();
    // Puts the spec's content back into the field.
    void cancelEdit();
    // A refusal keeps edit mode and the typed text.
    QCoro::Task<void> save();

    void onDispose() override;

protected:
    void _onSpecLoaded(QWidget *context) override;

private:
    void _makeViewer();

    bool _isSaving = false;
    bool _isEditing = false;
    QString _titleText;
    QString _contentText;
    std::shared_ptr<MarkdownViewerController> _markdown;
};

} // namespace tavrio
