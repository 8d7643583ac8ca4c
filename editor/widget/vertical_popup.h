#pragma once

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace editor {

enum class PopupAlignment {
    center,
};

// Where a popup of a given size goes next to its anchor inside an overlay:
// below when it fits there or there is at least as much room below as
// above, else above; centred on the anchor, kept `gap` inside the edges.
// With `keepClear` (the text a tool works on) the side where the whole popup
// fits without covering it wins, so that text stays in sight.
struct VerticalPopupLayout
{
    QRectF anchor;
    QSizeF popup;
    double gap = 4;
    PopupAlignment alignment = PopupAlignment::center;
    QRectF keepClear;

    // The popup's top-left corner and its size within the constraints.
    QRectF place(const QSizeF &overlay) const;
    // The largest height the popup may take.
    double maxHeight(const QSizeF &overlay) const;
    // The alignment alone does not ask for a new layout.
    bool shouldRelayout(const VerticalPopupLayout &old) const
    {
        return anchor != old.anchor || popup.width() != old.popup.width() || popup.height() != old.popup.height()
               || gap != old.gap || keepClear != old.keepClear;
    }
};

// A named colour with seven shades; "normal" is the primary one.
struct AccentColor
{
    QString primary = QStringLiteral("normal");
    QMap<QString, QColor> shades;

    QColor normal() const { return shades.value(primary); }
    // The primary key is not compared.
    bool operator==(const AccentColor &other) const { return shades == other.shades; }
};
size_t qHash(const AccentColor &color, size_t seed = 0);

// Shows and hides an anchored popup.
class PopupController
{
public:
    virtual ~PopupController() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void toggle() = 0;
    virtual bool isShowing() const = 0;
};

// An anchor (a toolbar button) with a panel that opens above or below it in
// the anchor's window. A press outside the panel and the anchor hides it.
class VerticalPopupWidget final : public QWidget, public PopupController
{
public:
    using Builder = std::function<QWidget *(QWidget *parent, PopupController &controller)>;
    VerticalPopupWidget(double width, double height, const Builder &popupBuilder, const Builder &anchorBuilder,
                        PopupAlignment alignment = PopupAlignment::center, QWidget *parent = nullptr);
    ~VerticalPopupWidget() override;

    void show() override;
    void hide() override;
    void toggle() override { isShowing() ? hide() : show(); }
    bool isShowing() const override;
    QWidget *panel() const { return _panel; }
    QWidget *anchor() const { return _anchor; }
    // The anchor in the overlay's coordinates.
    QRectF anchorRect() const;
    // What the open panel must leave in sight, in the overlay's coordinates.
    std::function<QRectF()> keepClear;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePanel();

    double _width;
    double _height;
    Builder _popupBuilder;
    PopupAlignment _alignment;
    QWidget *_anchor = nullptr;
    QPointer<QWidget> _panel;
};

} // namespace editor
