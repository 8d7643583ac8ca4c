/*
 * Declares a view whose widgets are replaced at every rebuild, while mode and text stay in the
 * controller. build() sets up the outer layout once and rebuild() fills it; the two members follow
 * the current scaffold and field.
 */
#pragma once

#include "app/view/mobile/ai/spec_edit/spec_edit_controller.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace tavrio {

// "/mobile/ai/spec-edit": one spec in view mode, and in edit mode its
// content in a field under its title, which the agent keeps as it is.
class SpecEditPage final : public ui_kit::MvcView<SpecEditController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("规格说明");
    static inline const QString kEditTitle = QStringLiteral("编辑规格说明");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kContentHint = QStringLiteral("规格内容（支持 Markdown）");
    static inline const QString kTitleFixed = QStringLiteral("标题不可修改");
    static inline const QString kNoContent = QStringLiteral("暂无详细内容");
    static inline const QString kDeleteMessage = QStringLiteral("确定要删除此规格说明吗？");

    explicit SpecEditPage(SpecEditController *controller, QWidget *parent = nullptr);

    // Null in view mode, while loading and when no spec was found.
    QPlainTextEdit *contentField() const { return _contentField; }
    // Deletes nothing unless the user confirms; the page may be gone by the time the answer
    // arrives.
    QCoro::Task<void> _showDeleteConfirm();

protected:
    void build() override;
    void rebuild() override;

private:
    QList<QWidget *> _buildActions();
    QWidget *_buildBody();
    QWidget *_buildEmptyState();

    // Both members are guarded pointers, which turn null by themselves when the widget they point
    // to is destroyed.
    QPointer<MobileSettingsScaffold> _scaffold;
    QPointer<QPlainTextEdit> _contentField;
};

} // namespace tavrio
