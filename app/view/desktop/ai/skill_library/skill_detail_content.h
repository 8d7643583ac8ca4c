#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class DesktopTextBlock;
class EmployeeDetailToggle;
class SkillTabController;

// One library skill's details: the header with its switch, 编辑 and 删除, then
// 描述, 配置 and 信息.
class SkillDetailContent final : public QWidget
{
    Q_OBJECT

public:
    SkillDetailContent(SkillTabController *controller, const agent::GlobalSkillEntity &skill,
                       QWidget *parent = nullptr);

    const agent::GlobalSkillEntity &skill() const { return _skill; }
    DesktopTextBlock *nameText() const { return _name; }
    DesktopTextBlock *stateText() const { return _state; }
    EmployeeDetailToggle *toggle() const { return _toggle; }
    DesktopIconButton *editButton() const { return _edit; }
    DesktopIconButton *deleteButton() const { return _delete; }
    // The selectable value under a config or info label, or none.
    QLabel *value(const QString &label) const { return _values.value(label); }
    // Whether a section title is shown.
    bool hasSection(const QString &title) const { return _sections.contains(title); }

    // Local time as "yyyy-MM-dd HH:mm:ss".
    static QString formatTime(qint64 ms);
    // The config items shown for a skill, as (label, value) pairs; empty when
    // the config cannot be read.
    static QList<std::pair<QString, QString>> configItems(const agent::GlobalSkillEntity &skill);

private:
    void _confirmDelete();
    void _section(QVBoxLayout *into, const QString &title);
    QWidget *_item(const QString &label, const QString &value, bool monospace);

    SkillTabController *_controller;
    agent::GlobalSkillEntity _skill;
    DesktopTextBlock *_name = nullptr;
    DesktopTextBlock *_state = nullptr;
    EmployeeDetailToggle *_toggle = nullptr;
    DesktopIconButton *_edit = nullptr;
    DesktopIconButton *_delete = nullptr;
    QMap<QString, QLabel *> _values;
    QStringList _sections;
};

} // namespace tavrio
