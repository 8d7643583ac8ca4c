#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_skill_text;

EmployeeSkillView::EmployeeSkillView(EmployeeSkillController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    initialize();
}

void EmployeeSkillView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QCoro::Task<void> EmployeeSkillView::showAddSkillTypeDialog()
{
    QPointer<EmployeeSkillView> self(this);
    const std::optional<int> choice = co_await SkillChoiceDialog::show(
        this, text::kAddSkill, QStringLiteral("extension"),
        {{QStringLiteral("导入 Folder 技能"), QStringLiteral("从文件夹或压缩包导入技能"), QStringLiteral("folder"),
          [](const DesktopLayoutTokens &t) { return t.amberColor(); }}});
    if (!self || !choice)
        co_return;
    self->showFolderSkillDialog(std::nullopt);
}

DesktopDialogHost *EmployeeSkillView::showFolderSkillDialog(const std::optional<agent::AiEmployeeSkillEntity> &skill)
{
    return FolderSkillDialog::open(this, controller(), skill);
}

void EmployeeSkillView::rebuild()
{
    EmployeeSkillController *c = controller();
    // The old content may be handling the click that asked for this rebuild.
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    layout()->addWidget(_content);
    auto *column = new QVBoxLayout(_content);
    if (c->isLoading()) {
        column->addStretch(1);
        auto *ring = new ProgressRing(_content);
        ring->setObjectName(QStringLiteral("skillLoading"));
        column->addWidget(ring, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (c->skills.isEmpty()) {
        auto *add = EmployeeDetailStyle::primaryButton(text::kAddSkill);
        add->setGlyph(QStringLiteral("add"));
        add->setAccessibleName(text::kAddSkill);
        add->setObjectName(QStringLiteral("skillEmptyAdd"));
        connect(add, &QAbstractButton::clicked, this, [this] { showAddSkillTypeDialog(); });
        column->addWidget(
            new EmployeeEmptyState(QStringLiteral("extension"), text::kEmptyTitle, text::kEmptyText, add, _content));
        return;
    }
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *count = EmployeeDetailStyle::text(
        QString::number(c->skills.size()) + text::kCountSuffix, 12, QFont::Normal,
        [](const DesktopLayoutTokens &t) { return t.mutedColor(); }, 1, 0, _content);
    count->setObjectName(QStringLiteral("skillCount"));
    auto *create = EmployeeDetailStyle::secondaryButton(text::kAddSkill, _content);
    create->setGlyph(QStringLiteral("add"));
    create->setAccessibleName(text::kAddSkill);
    create->setObjectName(QStringLiteral("skillCreate"));
    connect(create, &QAbstractButton::clicked, this, [this] { showAddSkillTypeDialog(); });
    column->addWidget(EmployeeDetailStyle::toolbar(count, create, _content));

    QPointer<EmployeeSkillController> owner(c);
    QList<QWidget *> rows;
    for (const agent::AiEmployeeSkillEntity &skill : c->skills) {
        const QString id = skill.uuid;
        SkillTile::Actions actions;
        actions.toggle = [owner, id](bool value) {
            if (owner)
                owner->toggleSkill(id, value);
        };
        actions.remove = [owner, id] {
            if (owner)
                owner->deleteSkill(id);
        };
        actions.edit = [this, skill] { showFolderSkillDialog(skill); };
        rows.append(new SkillTile(skill, actions));
    }
    column->addWidget(EmployeeDetailStyle::list(rows, _content), 1);
}

} // namespace tavrio
