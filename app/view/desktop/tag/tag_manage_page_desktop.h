#pragma once

#include "app/view/desktop/tag/tag_manage_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class DesktopEmptyState;
class DesktopIconButton;
class DesktopSidebarSearchField;
class DesktopToolbar;
class TagCard;

// The space's tags as cards with their task and note counts: search, two
// sort orders, create, edit and delete. The route "/tags/manage" and a dialog.
class TagManagePageDesktop final : public ui_kit::MvcView<TagManageController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("标签管理");
    static inline const QString kAllTags = QStringLiteral("全部标签");
    static inline const QString kCountSuffix = QStringLiteral(" 个标签");
    static inline const QString kSortByUsage = QStringLiteral("按使用次数排序");
    static inline const QString kSortByName = QStringLiteral("按名称排序");
    static inline const QString kNewTag = QStringLiteral("新建标签");
    static inline const QString kSearchHint = QStringLiteral("搜索标签...");
    static inline const QString kNoMatch = QStringLiteral("没有匹配标签");
    static inline const QString kNoMatchHint = QStringLiteral("换个关键词继续查找");
    static inline const QString kEmpty = QStringLiteral("暂无标签");
    static inline const QString kEmptyHint = QStringLiteral("创建标签后可在这里统一管理");
    static inline const QString kConfirmTitle = QStringLiteral("确认删除");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kCancel = QStringLiteral("取消");
    static constexpr int kSpacing = 12;

    // Takes the controller as its child.
    explicit TagManagePageDesktop(TagManageController *controller, QWidget *parent = nullptr);

    // "确定要删除标签"<name>"吗？\n\n删除后，该标签将从所有关联的任务和笔记中移除。"
    static QString deleteMessage(const QString &name);
    // The route's page builder.
    static void registerPage();
    // The page in a dialog over `context`; completes when it has closed.
    static DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<void> show(QWidget *context);

    DesktopToolbar *toolbar() const { return _toolbar; }
    DesktopIconButton *sortButton() const { return _sort; }
    QAbstractButton *newButton() const { return _new; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    DesktopEmptyState *emptyState() const { return _empty; }
    QList<TagCard *> cards() const { return _cards; }
    bool showsProgress() const;

    // The edit dialog for the tag, as a tap on its card opens it.
    void openEdit(const local_store::ZoltTag &tag);
    void openCreate();

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildSortButton();
    void rebuildCards();
    void layoutGrid();
    QCoro::Task<bool> confirmDelete(const local_store::ZoltTag &tag);

    DesktopToolbar *_toolbar = nullptr;
    QWidget *_sortHolder = nullptr;
    DesktopIconButton *_sort = nullptr;
    bool _sortShownByUsage = true;
    QAbstractButton *_new = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_progressPage = nullptr;
    QWidget *_emptyPage = nullptr;
    DesktopEmptyState *_empty = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_grid = nullptr;
    QList<TagCard *> _cards;
    QStringList _shownKeys;
};

} // namespace tavrio
