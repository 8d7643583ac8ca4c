#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/table/filter_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QColor>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace tavrio {

struct FilterContentStyle
{
    QColor card;
    QColor outline;
    QColor text;
    QColor primary;
    QColor hint;
    QString iconFamily = QStringLiteral("Material Icons");
    Rederive<FilterContentStyle> rederive{};

    static FilterContentStyle fromTokens(const DesktopLayoutTokens &tokens);
    bool operator==(const FilterContentStyle &) const = default;
};

// The column filter popup: search, sort switches, clear, the option list with
// "Select All", and Cancel/Ok. Choices stay in the controller until "Ok".
class FilterContentWidget : public ui_kit::MvcView<FilterController>
{
    Q_OBJECT

public:
    FilterContentWidget(FilterController *controller, std::function<void()> onOk, std::function<void()> onClose,
                        FilterContentStyle style, QWidget *parent = nullptr);

    static FilterContentWidget *create(FilterController *controller, std::function<void()> onOk,
                                       std::function<void()> onClose, FilterContentStyle style,
                                       QWidget *parent = nullptr);

    QLineEdit *searchField() const { return _search; }
    QAbstractButton *ascSwitch() const { return _asc; }
    QAbstractButton *descSwitch() const { return _desc; }
    QAbstractButton *clearButton() const { return _clear; }
    QAbstractButton *okButton() const { return _ok; }
    QAbstractButton *cancelButton() const { return _cancel; }
    // Row 0 is "Select All"; row i shows option i − 1 of the filtered list.
    QWidget *row(int index) const;
    int rowCount() const { return int(_rows.size()); }
    // New colours for an open popup; the search text and its selection stay.
    void restyle(FilterContentStyle style);

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    FilterContentWidget(FilterController *controller, QObject *owner, std::function<void()> onOk,
                        std::function<void()> onClose, FilterContentStyle style, QWidget *parent);
    QWidget *makeRow(const QString &text, bool checked, bool muted, std::function<void()> onTap);

    std::function<void()> _onOk;
    std::function<void()> _onClose;
    FilterContentStyle _style;
    QWidget *_title = nullptr;
    std::vector<QWidget *> _cardAreas;
    QLineEdit *_search = nullptr;
    QAbstractButton *_asc = nullptr;
    QAbstractButton *_desc = nullptr;
    QAbstractButton *_clear = nullptr;
    QAbstractButton *_ok = nullptr;
    QAbstractButton *_cancel = nullptr;
    QVBoxLayout *_list = nullptr;
    std::vector<QWidget *> _rows;
};

} // namespace tavrio
