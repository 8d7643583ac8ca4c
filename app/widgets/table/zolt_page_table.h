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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildPagination();
    QRect gridRect() const;

    ZoltPageTableController *_controller;
    std::vector<ZoltTableHeader> _headers;
    bool _showPagination;
    ZoltTableStyle _style;
    QWidget *_bar = nullptr;
    QHBoxLayout *_pages = nullptr;
    QComboBox *_sizes = nullptr;
};

} // namespace tavrio
