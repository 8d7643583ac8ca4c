#pragma once

#include "app/view/mobile/ai/spec_read/spec_page_controller.h"

#include <memory>

namespace tavrio {

class MarkdownViewerController;

// The spec read page: the spec rendered as Markdown, its status and age.
class SpecReadController final : public SpecPageController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecReadController)

public:
    static inline const QString kStatusChanged = QStringLiteral("状态已更新");
    static inline const QString kStatusFailed = QStringLiteral("状态更新失败");

    using SpecPageController::SpecPageController;
    ~SpecReadController() override;

    std::shared_ptr<MarkdownViewerController> markdownController() const { return _markdown; }

    QCoro::Task<void> toggleStatus(QString status);
    // Only with an agent: without one the read page leaves deletion alone.
    QCoro::Task<void> deleteSpec();
    // Empty while no spec is loaded.
    QString formatTime() const;
    void _initMarkdownController(QWidget *context);

    void onDispose() override;

protected:
    void _onSpecLoaded(QWidget *context) override { _initMarkdownController(context); }

private:
    std::shared_ptr<MarkdownViewerController> _markdown;
};

} // namespace tavrio
