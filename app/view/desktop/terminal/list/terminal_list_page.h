#pragma once

#include "app/view/desktop/terminal/list/terminal_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QStringList>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace tavrio {

class DesktopSidebarSearchField;
class TerminalView;

// One listed terminal: a strip naming its task item, and its live panel.
class TerminalListCard final : public QWidget
{
    Q_OBJECT

public:
    TerminalListCard(const TerminalItem &item, std::function<void()> onClose, QWidget *parent = nullptr);

    QWidget *strip() const { return _strip; }
    QLabel *stripLabel() const { return _label; }
    TerminalView *panel() const { return _panel; }

    static constexpr int kStripHeight = 34;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TerminalItem _item;
    QWidget *_strip;
    QLabel *_label;
    TerminalView *_panel;
};

// Every live terminal of the space as a card, two to a row, with a search field.
class TerminalListPage final : public ui_kit::MvcView<TerminalListController>
{
    Q_OBJECT

public:
    explicit TerminalListPage(TerminalListController *controller, QWidget *parent = nullptr);

    DesktopSidebarSearchField *searchField() const { return _search; }
    QList<TerminalListCard *> cards() const { return _cards; }
    QWidget *emptyState() const { return _empty; }
    // The pinned panel sizes itself by this.
    QSize sizeHint() const override { return {kPinnedWidth, kPinnedHeight}; }

    static constexpr int kMaxWidth = 1400;
    static constexpr int kPinnedWidth = 820;
    static constexpr int kPinnedHeight = 620;
    // What the page reads as to assistive tools, as the status bar's button that opens it.
    static inline const QString kTitle = QStringLiteral("终端列表");
    static inline const QString kSearchHint = QStringLiteral("搜索终端...");
    static inline const QString kEmpty = QStringLiteral("暂无运行中的终端");
    static inline const QString kOpenTerminal = QStringLiteral("打开终端");

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutCards();

    QScrollArea *_scroll = nullptr;
    QWidget *_column = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_grid = nullptr;
    QList<TerminalListCard *> _cards;
    QStringList _shownIds;
};

} // namespace tavrio
