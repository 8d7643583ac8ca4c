#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include "agent/src/persistence/entities/project_entities.h"

namespace tavrio {

class DesktopTextBlock;

// One project of the tab's list: a tinted folder, the title and, when there
// is one, the description; a click selects it.
class ProjectCard final : public DesktopPressable
{
    Q_OBJECT

public:
    ProjectCard(const agent::ProjectEntity &project, bool selected, QWidget *parent = nullptr);

    const agent::ProjectEntity &project() const { return _project; }
    bool isSelected() const { return _selected; }
    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *descriptionText() const { return _description; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    agent::ProjectEntity _project;
    bool _selected;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_description = nullptr;
};

} // namespace tavrio
