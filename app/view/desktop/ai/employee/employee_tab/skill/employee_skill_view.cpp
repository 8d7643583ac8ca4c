#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/global_skill_picker_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_choice_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QPointer>

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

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
        {{GlobalSkillPicker::kTitle, QStringLiteral("从已配置的全局技能中选择并添加"), QStringLiteral("public"),
          [](const DesktopLayoutTokens &t) { return t.blueColor(); }},
         {QStringLiteral("导入 Folder 技能"), QStringLiteral("从文件夹或压缩包导入技能"), QStringLiteral("folder"),
          [](const DesktopLayoutTokens &t) { return t.amberColor(); }}});
    if (!self || !choice)
        co_return;
    if (*choice == 0)
        self->showGlobalSkillPickerDialog();
    else
        self->showFolderSkillDialog(std::nullopt);
}

DesktopDialogHost *EmployeeSkillView::showGlobalSkillPickerDialog()
{
    QStringList names;
    for (const agent::AiEmployeeSkillEntity &skill : controller()->skills)
        names << skill.name;
    QPointer<EmployeeSkillView> self(this);
    return GlobalSkillPicker::open(this, names, [self](const QList<agent::GlobalSkillEntity> &picked) {
        if (self)
            self->showPushProgressDialog(picked);
    });
}

DesktopDialogHost *EmployeeSkillView::showPushProgressDialog(const QList<agent::GlobalSkillEntity> &picked)
{
    const bool hasFolder = std::any_of(picked.cbegin(), picked.cend(),
                                       [](const agent::GlobalSkillEntity &s) { return s.skillType == u"folder"; });
    DesktopDialogHost *host = SkillPushProgress::open(this, int(picked.size()), hasFolder);
    [](QPointer<SkillPushProgress> progress, QPointer<EmployeeSkillController> controller,
       QList<agent::GlobalSkillEntity> picked) -> QCoro::Task<void> {
        QMap<QString, SkillPushState> statuses;
        try {
            if (controller)
                co_await controller->addSkillsFromGlobal(picked);
            // The addition reports its own failures; the devices read as reached.
            for (const agent::LanDeviceInfo &device : co_await folder_skill_distribution::onlineDevices())
                statuses.insert(device.name.value_or(device.id), SkillPushState::pushing);
            if (progress)
                progress->publish(statuses);
            for (SkillPushState &state : statuses)
                state = SkillPushState::success;
            if (progress)
                progress->publish(statuses);
        } catch (const std::exception &) {
            for (SkillPushState &state : statuses)
                if (state != SkillPushState::success)
                    state = SkillPushState::failed;
            if (progress)
                progress->publish(statuses);
        }
        if (progress)
            progress->setDone();
    }(SkillPushProgress::of(host), controller(), picked);
    return host;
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
