#pragma once

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;

namespace tavrio {

class DesktopTextBlock;
class EmployeeDetailBadge;
class EmployeeDetailButton;

// The shared building blocks of the employee, skill library and project tabs:
// titled cards, bordered rows, badges, label-and-value rows, a toolbar line and
// compact buttons. Everything reads the current tokens, so it follows the theme.
class EmployeeDetailStyle final
{
public:
    static inline const QString kOnline = QStringLiteral("在线");
    static inline const QString kOffline = QStringLiteral("离线");
    static constexpr int kRadius = 8;
    static constexpr int kButtonHeight = 30;

    EmployeeDetailStyle() = delete;

    // `from` moved the fraction `t` of the way towards `to`.
    static QColor mix(const QColor &from, const QColor &to, double t);

    static EmployeeDetailBadge *badge(const QString &text, EmployeeBadgeTone tone, QWidget *parent = nullptr);
    static EmployeeDetailBadge *statusBadge(bool online, QWidget *parent = nullptr);
    static EmployeeDetailListRow *listRow(EmployeeDetailListRow::Options options, QWidget *parent = nullptr);
    static QColor rowSurface(const DesktopLayoutTokens &tokens);
    static EmployeeDetailBox *card(QWidget *child, const QString &icon, const QString &title,
                                   QWidget *parent = nullptr);
    static EmployeeDetailBox *promptBox(QWidget *child, int minHeight, QWidget *parent = nullptr);

    struct FieldRowOptions
    {
        QWidget *child = nullptr;
        std::optional<QString> description;
        std::optional<QString> value;
    };
    static QWidget *fieldRow(const QString &label, FieldRowOptions options, QWidget *parent = nullptr);
    static QWidget *fieldPair(QWidget *left, QWidget *right, QWidget *parent = nullptr);
    static QWidget *toolbar(QWidget *leading, QWidget *trailing, QWidget *parent = nullptr);
    static QScrollArea *list(const QList<QWidget *> &views, QWidget *parent = nullptr);

    static ButtonStyle primaryButtonStyle(const DesktopLayoutTokens &tokens);
    static ButtonStyle secondaryButtonStyle(const DesktopLayoutTokens &tokens,
                                            std::optional<QColor> foregroundColor = std::nullopt);
    // Buttons in those styles, the secondary one outlined in the line colour.
    static EmployeeDetailButton *primaryButton(const QString &text, QWidget *parent = nullptr);
    static EmployeeDetailButton *secondaryButton(const QString &text, QWidget *parent = nullptr,
                                                 EmployeeColourRole foreground = {});

    // A Material icon glyph and a text block whose colours follow the theme.
    static QLabel *glyph(const QString &name, int size, EmployeeColourRole colour, QWidget *parent = nullptr);
    static DesktopTextBlock *text(const QString &text, int px, QFont::Weight weight, EmployeeColourRole colour,
                                  int maxLines = 0, double lineHeight = 0, QWidget *parent = nullptr);
};

} // namespace tavrio
