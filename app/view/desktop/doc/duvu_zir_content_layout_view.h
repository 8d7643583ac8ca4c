/*
 * Declares the widget that shows a document page's tabs in two panes, with
 * DuvuZirContentLayoutController supplying the state through the MvcView base. The split and both
 * tab views are held through QPointer, so they can be destroyed while this view lives on. Callers
 * name a pane by its OpenPosition when they ask for a tab view or open a tab's context menu.
 */
#pragma once

#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <optional>

class QLabel;

namespace ui_kit {
class ReorderableTabView;
class SplitLayout;
enum class Pane;
} // namespace ui_kit

namespace tavrio {

// The two tab panes side by side, or "请选择文档" while both are empty; a
// pane without tabs leaves the other to fill the area.
class DuvuZirContentLayoutView final : public ui_kit::MvcView<DuvuZirContentLayoutController>
{
    Q_OBJECT

public:
    static inline const QString kEmptyText = QStringLiteral("请选择文档");
    static constexpr int kStripHeight = 36;
    static constexpr int kMenuWidth = 160;
    static constexpr int kMenuItemHeight = 40;
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kCloseOthers = QStringLiteral("关闭其它标签");
    static inline const QString kCloseLeft = QStringLiteral("关闭左侧标签");
    static inline const QString kCloseRight = QStringLiteral("关闭右侧标签");
    static inline const QString kCloseAll = QStringLiteral("关闭所有标签");
    static inline const QString kVersions = QStringLiteral("历史版本");

    explicit DuvuZirContentLayoutView(DuvuZirContentLayoutController *controller, QWidget *parent = nullptr);
    ~DuvuZirContentLayoutView() override;

    // Null until the label has been created, as `_empty` starts out null.
    QLabel *emptyLabel() const { return _empty; }
    ui_kit::SplitLayout *splitLayout() const;
    ui_kit::ReorderableTabView *tabView(OpenPosition pane) const;
    void showTabContextMenu(QWidget *anchor, const QString &id, OpenPosition pane);

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui_kit::TabItem::Builder titleBuilder(OpenPosition pane);
    ui_kit::ReorderableTabView *makeTabView(ui_kit::ReorderableTabController *tabs);
    void syncTabViews();
    void syncSplit();
    void dropSplit();
    void afterLayout();
    // Lays a pane's strip and content out in the part of it the split shows.
    void fitToShownPart(QWidget *pane);

    QLabel *_empty = nullptr;
    QWidget *_area = nullptr;
    // These three read as null once their widget is destroyed, so each use needs a null check
    // first.
    QPointer<ui_kit::SplitLayout> _split;
    QPointer<ui_kit::ReorderableTabView> _primaryView;
    QPointer<ui_kit::ReorderableTabView> _secondaryView;
    // Two levels of "none": an empty outer optional differs from a set one whose inner optional
    // names no pane. Test the outer level before reading the inner one.
    std::optional<std::optional<ui_kit::Pane>> _splitMode;
    bool _sized = false;
    bool _builtSplit = false;
};

} // namespace tavrio
