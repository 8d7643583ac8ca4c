#pragma once

#include "app/view/mobile/project/mobile_project_detail_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QMap>

class QLabel;
class QStackedWidget;

namespace base {
class DateTime;
}

namespace tavrio {

class InlineEditableText;
class MobileIconButton;
class MobileText;
class MobileTopBar;

// "项目详情": the project's four fields edited in place, its id and times,
// and the way to delete it.
class MobileProjectDetailPage final : public ui_kit::MvcView<MobileProjectDetailController>
{
    Q_OBJECT

public:
    using Field = agent_project_form::Field;

    explicit MobileProjectDetailPage(MobileProjectDetailController *controller, QWidget *parent = nullptr);

    // yyyy-MM-dd HH:mm in the local zone; "未知" for none.
    static QString formatDateTime(const std::optional<base::DateTime> &time);

    MobileTopBar *bar() const { return _bar; }
    QStackedWidget *body() const { return _stack; }
    QWidget *notFound() const { return _notFound; }
    QWidget *form() const { return _form; }
    InlineEditableText *field(Field field) const { return _fields.value(field); }
    MobileIconButton *deleteButton() const { return _delete; }
    QWidget *idRow() const { return _idRow; }
    // The value of an 其他信息 row by its label.
    MobileText *metaValue(const QString &label) const { return _meta.value(label); }

    QCoro::Task<void> confirmDeleteProject();
    void copyToClipboard(const QString &text);

Q_SIGNALS:
    // The page left after a deletion, whatever its outcome.
    void closed(bool result);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildEditableField(Field field, const QString &icon, const QString &label, const QString &hint,
                                 bool required, int maxLines);
    QWidget *_buildReadonlyMeta();
    QWidget *_buildMetaRow(const QString &label, std::function<void()> onTap);
    void _leave(bool result);

    MobileTopBar *_bar = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_notFound = nullptr;
    QWidget *_form = nullptr;
    MobileIconButton *_delete = nullptr;
    QMap<Field, InlineEditableText *> _fields;
    QMap<QString, MobileText *> _meta;
    QWidget *_idRow = nullptr;
    bool _left = false;
};

} // namespace tavrio
