#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

#include <QColor>
#include <QHash>
#include <QPointer>

#include <functional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class DesktopEmptyState;
class DesktopIconButton;
class DesktopSegmentedNav;
class DesktopSidebarSearchField;
class DesktopToolbar;
class LinkOutlinedButton;
class ZoltLinkCard;
class ZoltLinkSetDetailController;

// The panel of one link set beside a mind map: the set's title and a close
// button, the search field with "添加链接", the kind tabs with their counts,
// the link cards and the quick note and task buttons.
class ZoltLinkSetDetailView final : public ui_kit::MvcView<ZoltLinkSetDetailController>
{
    Q_OBJECT

public:
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kSearchHint = QStringLiteral("搜索链接...");
    static inline const QString kAddLink = QStringLiteral("添加链接");
    static inline const QString kAll = QStringLiteral("全部");
    static inline const QString kNotes = QStringLiteral("笔记");
    static inline const QString kDocs = QStringLiteral("文档");
    static inline const QString kTasks = QStringLiteral("任务");
    static inline const QString kEmpty = QStringLiteral("暂无链接");
    static inline const QString kCreateNote = QStringLiteral("创建笔记");
    static inline const QString kCreateTask = QStringLiteral("创建任务");
    static inline const QString kConfirmTitle = QStringLiteral("确认删除");
    static inline const QString kDelete = QStringLiteral("删除");

    // A tab's text: the label alone below 1, else the label, a blank and n.
    static QString tabLabel(const QString &label, int n);
    // The question before a link goes.
    static QString deleteQuestion(const QString &title);

    ZoltLinkSetDetailView(ZoltLinkSetDetailController *controller, std::function<void()> onClose,
                          QWidget *parent = nullptr);

    DesktopToolbar *header() const { return _header; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    DesktopIconButton *addButton() const { return _add; }
    DesktopSegmentedNav *tabBar() const { return _tabs; }
    DesktopEmptyState *emptyState() const { return _empty; }
    LinkOutlinedButton *createNoteButton() const { return _createNote; }
    LinkOutlinedButton *createTaskButton() const { return _createTask; }
    // The cards listed now, in list order.
    QList<ZoltLinkCard *> cards() const;
    bool showsSpinner() const;
    bool showsEmpty() const;

    // The host made a new controller for the same set: it takes over the old one's state.
    void takeController(ZoltLinkSetDetailController *controller);

    void showSearchInsertDialog();
    void showQuickCreateNote();
    void showQuickCreateTask();
    // Asks first; deletes only on "删除".
    void confirmDelete(const QString &linkUuid, const QString &title);

protected:
    void rebuild() override;

private:
    void rebuildHeader();
    void rebuildTabs();
    void rebuildList();

    std::function<void()> _onClose;
    QVBoxLayout *_column;
    DesktopToolbar *_header = nullptr;
    QString _headerTitle;
    QColor _headerTheme;
    DesktopSidebarSearchField *_search;
    DesktopIconButton *_add;
    DesktopSegmentedNav *_tabs = nullptr;
    QWidget *_tabHolder;
    QStackedWidget *_stack;
    DesktopEmptyState *_empty;
    QScrollArea *_scroll;
    QWidget *_listBox;
    QVBoxLayout *_list;
    QWidget *_bottom;
    LinkOutlinedButton *_createNote;
    LinkOutlinedButton *_createTask;
    QHash<QString, QPointer<ZoltLinkCard>> _cards;
    QList<QPointer<ZoltLinkCard>> _order;
};

} // namespace tavrio
