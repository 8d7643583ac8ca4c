#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/table/zolt_page_table_controller.h"
#include "app/widgets/table/zolt_table_layout.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QHBoxLayout;

namespace tavrio {

// One column of the table: the row map's value under `key` is shown.
struct ZoltTableHeader
{
    QString key;
    QString title;
    double width = 100;
    std::optional<double> flex;
    std::optional<double> computedWidth;
};

// The table's colours; every one names a design token.
struct ZoltTableStyle
{
    QColor header;
    QColor stripe;
    QColor selected;
    QColor hover;
    QColor busy;
    QColor line;
    QColor text;
    QColor headerText;
    QColor primary;
    QFont font;

    static ZoltTableStyle fromTokens(const DesktopLayoutTokens &tokens);
};

// A page of the controller's rows as a 48-pixel grid with a pagination bar.
class ZoltPageTable : public QWidget
{
    Q_OBJECT

public:
    ZoltPageTable(ZoltPageTableController *controller, std::vector<ZoltTableHeader> headers, bool showPagination = true,
                  QWidget *parent = nullptr, std::optional<ZoltTableStyle> style = std::nullopt);

    const std::vector<ZoltTableHeader> &headers() const { return _headers; }
    QStringList pageButtonTexts() const;
    // A row tap highlights the row only when this is set.
    void setSelectOnTap(bool selectOnTap) { _selectOnTap = selectOnTap; }
    // The selection column: key "checked", no title, 50 wide, not flexible.
    static ZoltTableHeader buildCheckHeader() { return {QStringLiteral("checked"), QString(), 50}; }
    // The column under an x position, -1 outside the columns.
    int columnAt(int x) const;
    // The body row under a point, -1 over the header or past the rows.
    int rowAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuildPagination();
    void setHoverRow(int row);
    QRect gridRect() const;

    ZoltPageTableController *_controller;
    std::vector<ZoltTableHeader> _headers;
    bool _showPagination;
    bool _selectOnTap = false;
    int _hoverRow = -1;
    ZoltTableStyle _style;
    QWidget *_bar = nullptr;
    QHBoxLayout *_pages = nullptr;
    QComboBox *_sizes = nullptr;
};

} // namespace tavrio
