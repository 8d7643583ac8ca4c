#pragma once

#include "ui_kit/utils/app_color.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace ui_kit {

class PopupWindowWidget;

// Fixed defaults of the two design generations.
struct DialogDefaults
{
    double elevation = 6;
    double radius = 4;
    QColor shadow;
    std::optional<QColor> surfaceTint;
    QFont titleFont;
    QFont contentFont;
    int contentTop = 16;
    QMargins actionsPadding;

    static DialogDefaults forTheme(const AppThemeData &theme, const QFont &base = QFont());
};

// The look a dialog theme may set over the defaults; colours name theme roles.
struct CustomAlertDialogStyle
{
    QColor background;     // dialog background
    QColor text;           // body text
    QColor scrim;          // barrier behind a shown dialog; transparent for none
    std::optional<QMargins> actionsPadding;
    std::optional<double> elevation;
    std::optional<QColor> surfaceTint;
    std::optional<double> radius;
    double textScale = 1.0;
    static CustomAlertDialogStyle fromTheme(const AppColor &colors = appColor());
};

// Title, one content element and a row of actions on a raised card at least
// 280 wide, centred inside insets of 40 by 24 from the edges of its area.
class CustomAlertDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomAlertDialog)

public:
    CustomAlertDialog(QWidget *title, QWidget *content, const QList<QWidget *> &actions,
                      const CustomAlertDialogStyle &style = CustomAlertDialogStyle::fromTheme(),
                      const AppThemeData &theme = appColor().theme(), QWidget *parent = nullptr);
    ~CustomAlertDialog() override;

    static constexpr int minimumCardWidth = 280;
    // The route's name for screen readers; Apple platforms name dialogs themselves.
    static QString semanticLabel();
    QMargins insetPadding() const { return {40, 24, 40, 24}; }
    QWidget *card() const { return _card; }
    const DialogDefaults &defaults() const { return _defaults; }
    // Title and content side inset: 24 times the text-scale inset factor.
    static double sideInset(double textScale);
    // The card's fill: the background with the surface tint for the elevation.
    QColor cardColor() const;
    double elevation() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CustomAlertDialogStyle _style;
    DialogDefaults _defaults;
    QWidget *_card;
};

// Shows the dialog over the window behind a barrier that closes it when pressed.
PopupWindowWidget *showCustomAlertDialog(QWidget *context, CustomAlertDialog *dialog);

} // namespace ui_kit
