#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <optional>

#include "ui_kit/popup/popup_window_widget.h"

class QAbstractSlider;
class QPainter;
class QVariantAnimation;

namespace tavrio {

struct FilterHeaderStyle
{
    QColor title;
    QColor hint;
    QColor primary;
    QColor border;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<FilterHeaderStyle> rederive{};

    static FilterHeaderStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// Where a header cell draws its grid lines.
struct TableCellBorder
{
    bool right = false;
    bool bottom = true;
};

// A column header: title scaled to fit and a sort glyph; a tap cycles the sort
// none → ascending → descending → none. With a content builder a filter glyph
// at the end opens the filter popup under the cell instead.
class FilterHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        TableCellBorder border;
        QString title;
        // Builds the popup content; it closes itself with ui_kit::hideDropMenu.
        std::function<QWidget *()> contentBuilder;
        std::optional<bool> sortState; // true ascending, false descending
        std::function<void(std::optional<bool>)> onSort;
    };

    FilterHeaderWidget(Options options, FilterHeaderStyle style, QWidget *parent = nullptr);
    ~FilterHeaderWidget() override;

    std::optional<bool> sortState() const { return _sortState; }
    QColor sortGlyphColor() const;
    // The title's pixel size after scaling it down to the cell.
    int titlePixelSize() const;

    // Shows the popup under the cell with a 100 ms fade; fades out on close.
    void openPopup();
    void closePopup();
    ui_kit::PopupWindowWidget *popup() const { return _popup; }
    QRect filterGlyphRect() const;

    // Every start or end of a scroll of `scroller` (the table's sideways
    // scrolling) closes the popup; a later call replaces the earlier one.
    void watchScrolling(QAbstractSlider *scroller);
    // The header whose popup holds `context`, or none; `hide` closes that popup.
    static FilterHeaderWidget *of(QWidget *context);
    static void hide(QWidget *context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    void paintFilterGlyph(QPainter &p) const;
    int glyphSpace() const { return _sortState ? 18 : 0; }
    int filterSpace() const { return _options.contentBuilder ? 22 : 0; }

    Options _options;
    FilterHeaderStyle _style;
    std::optional<bool> _sortState;
    QPointer<ui_kit::PopupWindowWidget> _popup;
    QPointer<QVariantAnimation> _fade;
    QPointer<QWidget> _watchedWindow;
    QMetaObject::Connection _scrollWatch[3];
};

} // namespace tavrio
