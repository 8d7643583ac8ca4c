#pragma once

#include "app/widgets/ai/selectors/project_selector_prompts.h"

#include <QPointer>

class QWidget;

namespace tavrio {

// The selector's prompts as dialogs over the active window.
class DialogProjectSelectorPrompts final : public ProjectSelectorPrompts
{
public:
    ~DialogProjectSelectorPrompts() override;

    void showLoading() override;
    void hideLoading() override;
    QCoro::Task<std::optional<QString>> askWorkPath(WorkPathRequest request) override;
    QCoro::Task<std::optional<QString>> pickFolder(QString title,
                                                   std::vector<std::shared_ptr<FileSystemAdapter>> sources) override;

private:
    QPointer<QWidget> _veil;
};

} // namespace tavrio
