#pragma once

#include "app/service/project/agent_project_form.h"

#include <QMap>
#include <QWidget>

class QLabel;

namespace tavrio {

class DesktopIconButton;
class DesktopTextBlock;
class InlineEditableText;
class ProjectTabController;

// One project's details: the header with 删除, the four click-to-edit fields
// and the read-only 其他信息.
class ProjectDetailContent final : public QWidget
{
    Q_OBJECT

public:
    using Field = agent_project_form::Field;

    ProjectDetailContent(ProjectTabController *controller, const agent::ProjectEntity &project,
                         QWidget *parent = nullptr);
    ~ProjectDetailContent() override;

    // The same project after a reload; fields being edited keep their text.
    void setProject(const agent::ProjectEntity &project);
    const agent::ProjectEntity &project() const { return _project; }
    InlineEditableText *field(Field field) const { return _fields.value(field); }
    DesktopIconButton *deleteButton() const { return _delete; }
    DesktopTextBlock *titleText() const { return _title; }
    // The value label of an 其他信息 row, or none.
    QLabel *infoValue(const QString &label) const { return _info.value(label); }

    // The project as it is stored with `field` set to the control's trimmed
    // text; none when that writes nothing.
    static std::optional<agent::ProjectEntity> edited(const agent::ProjectEntity &project, Field field,
                                                      const QString &text);
    // Local time as "yyyy-MM-dd HH:mm:ss".
    static QString formatTime(qint64 ms);

private:
    void _confirmDelete();
    void _save(Field field, const QString &text);
    QWidget *_buildField(Field field, const QString &label, bool required, int lines);
    QWidget *_buildInfo();
    void _fillInfo();

    ProjectTabController *_controller;
    agent::ProjectEntity _project;
    DesktopTextBlock *_title = nullptr;
    DesktopIconButton *_delete = nullptr;
    QMap<Field, InlineEditableText *> _fields;
    QMap<QString, QLabel *> _info;
    QWidget *_spaceRow = nullptr;
};

} // namespace tavrio
