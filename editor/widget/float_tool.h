#pragma once

#include <QColor>
#include <QFrame>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace editor {

class YsEditController;
class ZoltEditController;

enum class FloatToolButton
{
    alignLeft,
    alignCenter,
    alignRight,
    textColor,
    backgroundColor,
    bold,
    italic,
    underline,
    lineThrough,
    link,
    clearStyle,
    more,
    // The mobile card's text buttons.
    cut,
    copy,
    selectAll,
    paste,
};

// What assistive tools and the tooltip call a button of the card.
QString floatToolButtonName(FloatToolButton kind);

// What the card shows for the current selection.
struct FloatToolModel
{
    std::vector<FloatToolButton> buttons;
    bool allBold = true;
    bool allItalic = true;
    bool allUnderline = true;
    bool allLineThrough = true;
    // The selection in viewport coordinates.
    QRectF anchor;

    bool operator==(const FloatToolModel &) const = default;
};

// The floating format card over the selection, rebuilt from the
// controller's state on every build.
struct EditFloatToolController
{
    // None while the card is hidden (no selection, mouse or Shift held,
    // handle dragging, menu open, selection out of view).
    static std::optional<FloatToolModel> build(const ZoltEditController &c, bool mobile);
    // The selection's rectangle in content coordinates.
    static QRectF getSelectRect(const ZoltEditController &c, bool mobile);
};

// Colours of the card, from the kit's theme.
struct FloatToolStyle
{
    QColor card;
    QColor icon;
    QColor iconOn;
    QColor hover;

    static FloatToolStyle fromTheme();
};

// The card: one 30 × 30 button per entry, colour pickers with the palette.
class FloatToolBar final : public QFrame
{
public:
    FloatToolBar(YsEditController &controller, const FloatToolModel &model, QWidget *parent,
                 const FloatToolStyle &style = FloatToolStyle::fromTheme());
    const FloatToolModel &model() const { return _model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildButton(FloatToolButton kind);

    YsEditController &_controller;
    FloatToolModel _model;
    FloatToolStyle _style;
};

// Copy, cut, paste and select all, under the card's more button.
void showToolbarContextMenu(YsEditController &controller, QWidget *context);

// The 63 palette cells; a tap answers the cell's index.
QWidget *buildColorGrid(const std::function<void(int)> &onTap, QWidget *parent);

} // namespace editor
