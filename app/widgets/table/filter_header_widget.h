#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

struct FilterHeaderStyle
{
    QColor title;
    QColor hint;
    QColor primary;
    QColor border;
    QString iconFamily = QStringLiteral("Material Icons");

    static FilterHeaderStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// Where a header cell draws its grid lines.
struct TableCellBorder
{
    bool right = false;
    bool bottom = true;
};

// A column header: title scaled to fit and a sort glyph; a tap cycles the sort
// none → ascending → descending → none.
class FilterHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        TableCellBorder border;
        QString title;
        std::function<QWidget *(QWidget *parent)> contentBuilder;
        std::optional<bool> sortState; // true ascending, false descending
        std::function<void(std::optional<bool>)> onSort;
    };

    FilterHeaderWidget(Options options, FilterHeaderStyle style, QWidget *parent = nullptr);

    std::optional<bool> sortState() const { return _sortState; }
    QColor sortGlyphColor() const;
    // The title's pixel size after scaling it down to the cell.
    int titlePixelSize() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    int glyphSpace() const { return _sortState ? 18 : 0; }

    Options _options;
    FilterHeaderStyle _style;
    std::optional<bool> _sortState;
};

} // namespace tavrio
