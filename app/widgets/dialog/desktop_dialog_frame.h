#pragma once

#include "app/widgets/dialog/desktop_dialog_style.h"

#include <QMargins>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tavrio {

// Inputs of a desktop dialog frame; the defaults are the common ones.
struct DesktopDialogFrameOptions
{
    QString title;
    QWidget *titleWidget = nullptr; // replaces the title text
    QString icon;                   // Material icon name; empty: none
    std::vector<QWidget *> actions;
    int width = 380;
    std::optional<int> height;
    std::optional<int> maxContentHeight;
    QMargins contentPadding{18, 16, 18, 18};
    QMargins actionsPadding{18, 12, 18, 18};
    QMargins headerPadding{18, 14, 12, 12};
    bool showClose = true;
    bool scrollable = false;
    std::function<void()> onClose; // none: the close button closes the dialog
    std::optional<QColor> backgroundColor;
    std::optional<QColor> dividerColor;
};

// Header with optional icon and close button, divider, content and, with
// actions, a second divider and the action row aligned to the end.
class DesktopDialogFrame : public QWidget
{
    Q_OBJECT

public:
    DesktopDialogFrame(QWidget *content, DesktopDialogFrameOptions options, QWidget *parent = nullptr,
                       std::optional<DesktopDialogStyle> style = std::nullopt);

    int dividerCount() const { return _dividers; }
    QToolButton *closeButton() const { return _close; }
    QLabel *titleLabel() const { return _title; }
    QSize sizeHint() const override;
    // The part it paints whole, inside its rounded corners, in its own coordinates.
    QRegion opaqueRegion() const;

Q_SIGNALS:
    // The close button without an own action: the dialog ends without a result.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    const DesktopDialogStyle &dialogStyle() const { return _style; }
    // After the frame took a new theme's colours: a dialog colours its own parts.
    virtual void restyled() {}

private:
    QWidget *buildHeader();
    QWidget *divider();
    // The tokens' colours again, for a frame that took its style from them.
    void restyle();
    void applyOptionColours();

    DesktopDialogFrameOptions _options;
    DesktopDialogStyle _style;
    QVBoxLayout *_column = nullptr;
    QLabel *_title = nullptr;
    QToolButton *_close = nullptr;
    std::vector<QWidget *> _dividerLines;
    int _dividers = 0;
};

// The end-aligned row of dialog actions, 8 apart.
QWidget *desktopDialogActions(const std::vector<QWidget *> &actions, QWidget *parent = nullptr);

} // namespace tavrio
