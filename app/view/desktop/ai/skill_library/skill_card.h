#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include "agent/src/persistence/entities/skill_entity.h"

class QVariantAnimation;

namespace tavrio {

class DesktopTextBlock;

// One skill of the library's list: a tinted puzzle piece, the name and, when
// there is one, the description; a click selects it. The enabled state is
// not shown here.
class SkillCard final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 150;

    SkillCard(const agent::GlobalSkillEntity &skill, bool selected, QWidget *parent = nullptr);

    const agent::GlobalSkillEntity &skill() const { return _skill; }
    bool isSelected() const { return _selected; }
    DesktopTextBlock *nameText() const { return _name; }
    DesktopTextBlock *descriptionText() const { return _description; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _fadeTo(double target);

    agent::GlobalSkillEntity _skill;
    bool _selected;
    DesktopTextBlock *_name = nullptr;
    DesktopTextBlock *_description = nullptr;
    QVariantAnimation *_fade = nullptr;
    double _hover = 0;
};

} // namespace tavrio
