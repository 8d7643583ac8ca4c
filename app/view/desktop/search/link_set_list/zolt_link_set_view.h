#pragma once

#include "app/view/desktop/search/link_set_list/zolt_link_set_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class DesktopEmptyState;
class DesktopSidebarSearchField;
class ZoltLinkSetCard;

// The list of the space's link sets ("澜序链") to pick one from: search,
// quick creation from the search text, and a grid of cards that pages on.
class ZoltLinkSetView final : public ui_kit::MvcView<ZoltLinkSetController>
{
    Q_OBJECT

public:
    using PickCallback = std::function<void(const cloud_client::ZoltLinkSet &)>;

    static inline const QString kTitle = QStringLiteral("请选择澜序链");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kSearchHint = QStringLiteral("请输入搜索关键词");
    static inline const QString kCreate = QStringLiteral("创建");
    static inline const QString kQuickCreatePrefix = QStringLiteral("创建澜序链");
    static inline const QString kNoResult = QStringLiteral("未找到相关澜序链");
    static inline const QString kEmpty = QStringLiteral("暂无澜序链");
    static inline const QString kRetry = QStringLiteral("加载失败，点击重试");
    static inline const QString kNoMore = QStringLiteral("没有更多了");
    static inline const QString kGone = QStringLiteral("该澜序链已被删除");
    static inline const QString kConfirmTitle = QStringLiteral("确认删除");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kCancel = QStringLiteral("取消");
    static constexpr int kMaxWidth = 800;
    static constexpr int kMaxHeight = 640;
    static constexpr int kFooterHeight = 48;

    // Takes the controller as its child.
    ZoltLinkSetView(ZoltLinkSetController *controller, PickCallback onPick, QWidget *parent = nullptr);

    // "确定要删除澜序链 "<title>" 吗？此操作不可撤销。"
    static QString deleteMessage(const cloud_client::ZoltLinkSet &set);
    // The dialog's host over `context`, the view inside; a pick closes it first.
    static DesktopDialogHost *createHost(QWidget *context, PickCallback onPick);
    // Opens the list over `context`; a picked set closes it and goes to
    // `onPick`. Completes when the dialog has closed.
    static QCoro::Task<void> show(QWidget *context, PickCallback onPick);

    DesktopSidebarSearchField *searchField() const { return _search; }
    QWidget *createButton() const { return _create; }
    QPushButton *quickCreateButton() const { return _quickCreate; }
    QScrollArea *scrollArea() const { return _scroll; }
    QList<ZoltLinkSetCard *> cards() const { return _cards; }
    DesktopEmptyState *emptyState() const { return _empty; }
    QPushButton *retryButton() const { return _retry; }
    // The footer's text while the end is reached; empty otherwise.
    QString footerText() const;

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildSearchRow();
    void rebuildCards();
    void layoutGrid();
    void openCreate();
    void openEdit(const cloud_client::ZoltLinkSet &set);
    void confirmDelete(const cloud_client::ZoltLinkSet &set);
    QCoro::Task<void> runCreate(std::optional<cloud_client::ZoltLinkSet> set);
    QCoro::Task<void> runDelete(cloud_client::ZoltLinkSet set);
    bool eventFilter(QObject *watched, QEvent *event) override;

    PickCallback _onPick;
    DesktopSidebarSearchField *_search = nullptr;
    QWidget *_create = nullptr;
    QPushButton *_quickCreate = nullptr;
    QStackedWidget *_stack = nullptr;
    DesktopEmptyState *_empty = nullptr;
    QWidget *_emptyPage = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_grid = nullptr;
    QWidget *_footer = nullptr;
    QPushButton *_retry = nullptr;
    QWidget *_spinner = nullptr;
    QWidget *_noMore = nullptr;
    QList<ZoltLinkSetCard *> _cards;
    QStringList _shownKeys;
};

} // namespace tavrio
