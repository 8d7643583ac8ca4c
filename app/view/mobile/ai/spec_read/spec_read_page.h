#pragma once

#include "app/view/mobile/ai/spec_read/spec_read_controller.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

class QAbstractButton;

namespace tavrio {

// "/mobile/ai/spec-read": one spec rendered as Markdown under its title,
// status and age, with a menu to change the status, edit or delete it.
class SpecReadPage final : public ui_kit::MvcView<SpecReadController>
{
    Q_OBJECT

public:
    static inline const QString kMenu = QStringLiteral("更多操作");
    static inline const QString kChangeStatus = QStringLiteral("更改状态");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kNoContent = QStringLiteral("暂无详细内容");
    static inline const QString kAddContent = QStringLiteral("添加内容");
    static inline const QString kDeleteMessage = QStringLiteral("确定要删除此规格说明吗？");

    explicit SpecReadPage(SpecReadController *controller, QWidget *parent = nullptr);

    QAbstractButton *menuButton() const { return _menu; }
    // The menu's values in order; none while no spec is loaded.
    QStringList menuValues() const;

    void _onMenuSelect(const QString &value);
    QCoro::Task<void> _showStatusPicker();
    QCoro::Task<void> _showDeleteConfirm();

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildContent();
    QWidget *_buildEmptyContentState();
    void _showMenu();

    QPointer<MobileSettingsScaffold> _scaffold;
    QPointer<QAbstractButton> _menu;
};

} // namespace tavrio
