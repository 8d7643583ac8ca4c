/*
 * Builds the widgets and button styles the tabs share, taking their colours from
 * DesktopLayoutTokens. Colours travel as roles, functions from tokens to a colour, so glyph() and
 * text() can compute one at construction and again in their followTheme callbacks. card() and
 * fieldRow() are assembled from those two. Button styles hold plain colours instead, and carry a
 * rederive function that builds the style again from new tokens. The builders return a new widget
 * under the given parent; with a null parent the caller must place it or delete it.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"

#include "app/theme/follow_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Edits a copy of the widget's palette, so its other colour roles stay as they were.
void setDetailColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

// Wraps a token getter as a role. The colour is read at each call and not stored, which is what
// lets a theme change reach it.
EmployeeColourRole detailRole(QColor (DesktopLayoutTokens::*getter)() const)
{
    return [getter](const DesktopLayoutTokens &t) { return (t.*getter)(); };
}

// Works on a copy, so the style held by the caller stays untouched. Both button styles start here
// and so share the 10 px side padding and the corner radius.
ButtonStyle compactDetailStyle(ButtonStyle s)
{
    s.padding = QMargins(10, 0, 10, 0);
    s.radius = EmployeeDetailStyle::kRadius;
    return s;
}

} // namespace

// Linear in each channel, alpha included: red 0.2 towards 0.6 with t = 0.25 gives 0.3. `t` is not
// clamped, so callers keep it between 0 and 1.
QColor EmployeeDetailStyle::mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

EmployeeDetailBadge *EmployeeDetailStyle::badge(const QString &text, EmployeeBadgeTone tone, QWidget *parent)
{
    return new EmployeeDetailBadge(text, tone, false, parent);
}

// Only the online badge passes true as the third constructor argument; the offline one goes
// through badge(), which passes false.
EmployeeDetailBadge *EmployeeDetailStyle::statusBadge(bool online, QWidget *parent)
{
    if (online)
        return new EmployeeDetailBadge(kOnline, EmployeeBadgeTone::good, true, parent);
    return badge(kOffline, EmployeeBadgeTone::muted, parent);
}

EmployeeDetailListRow *EmployeeDetailStyle::listRow(EmployeeDetailListRow::Options options, QWidget *parent)
{
    return new EmployeeDetailListRow(std::move(options), parent);
}

// Four per cent of the way to the soft surface: a channel at 1.0 that is 0.5 there comes out as
// 0.98.
QColor EmployeeDetailStyle::rowSurface(const DesktopLayoutTokens &t)
{
    return EmployeeDetailStyle::mix(t.neutralSurfaceColor(), t.neutralSurfaceSoftColor(), 0.04);
}

// The box becomes the parent of `child` through its layout, and so deletes it with itself. `title`
// serves both as the heading and as the accessible name.
EmployeeDetailBox *EmployeeDetailStyle::card(QWidget *child, const QString &icon, const QString &title, QWidget *parent)
{
    auto *box = new EmployeeDetailBox(
        {detailRole(&DesktopLayoutTokens::surfaceRaisedColor), {}, QMargins(14, 14, 14, 14)}, parent);
    box->setAccessibleName(title);
    // A vertical Maximum policy lets the card shrink but not grow past its size hint, so spare
    // height in a column goes elsewhere.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    // The glyph has a fixed size and the title has stretch 1, so the title takes the rest of the
    // line.
    head->addWidget(glyph(icon, 16, detailRole(&DesktopLayoutTokens::primaryStrongColor), box));
    head->addWidget(text(title, 13, QFont::ExtraBold, detailRole(&DesktopLayoutTokens::primaryStrongColor), 1, 0, box),
                    1);
    column->addLayout(head);
    column->addSpacing(12);
    // A null child is allowed; the heading and the gap below it remain.
    if (child)
        column->addWidget(child);
    return box;
}

// As in card(), the box takes over `child`, which may be null. The minimum height belongs to the
// box, so it holds even with no child.
EmployeeDetailBox *EmployeeDetailStyle::promptBox(QWidget *child, int minHeight, QWidget *parent)
{
    auto *box = new EmployeeDetailBox(
        {detailRole(&DesktopLayoutTokens::surfaceSoftColor), {}, QMargins(10, 10, 10, 10), minHeight}, parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    if (child)
        column->addWidget(child);
    return box;
}

// Shows one content at most, in the order child, description, value: with both a description and a
// value set, the value is left out. With none set, the label and its gap remain. An optional
// holding an empty string still counts as set.
QWidget *EmployeeDetailStyle::fieldRow(const QString &label, FieldRowOptions options, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(text(label, 12, QFont::Medium, detailRole(&DesktopLayoutTokens::mutedColor), 1, 0, w));
    column->addSpacing(4);
    if (options.child) {
        column->addWidget(options.child);
    } else if (options.description) {
        column->addWidget(
            text(*options.description, 12, QFont::Normal, detailRole(&DesktopLayoutTokens::mutedColor), 0, 1.5, w));
    } else if (options.value) {
        column->addWidget(
            text(*options.value, 13, QFont::Bold, detailRole(&DesktopLayoutTokens::neutralTextColor), 1, 0, w));
    }
    return w;
}

// Both widgets must be non-null, as nothing is checked here. Equal stretch factors share the
// width: 210 px less the 10 px gap gives 100 px each, if their size limits allow it. Top alignment
// keeps a shorter field level with the start of a taller one.
QWidget *EmployeeDetailStyle::fieldPair(QWidget *left, QWidget *right, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return w;
}

QWidget *EmployeeDetailStyle::toolbar(QWidget *leading, QWidget *trailing, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(0);
    if (leading)
        row->addWidget(leading);
    // The stretch is added even without a leading widget, so the trailing one stays at the right
    // edge.
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return w;
}

// Scrolls vertically only: the host is resized with the viewport, so rows get its width. The rows
// become children of the host and are deleted with the scroll area.
QScrollArea *EmployeeDetailStyle::list(const QList<QWidget *> &views, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *host = new QWidget;
    host->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QWidget *v : views)
        column->addWidget(v);
    // Takes the spare height, so a short list stays at the top and its rows are not pulled apart.
    column->addStretch(1);
    // Comes after the layout is in place, because a host given its layout later would not show. It
    // also hands the parentless host to the scroll area.
    scroll->setWidget(host);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Background and foreground ignore the control state. Their colours are captured by value, so a
// new theme reaches the button only through rederive, which runs this function again with the new
// tokens.
ButtonStyle EmployeeDetailStyle::primaryButtonStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle s = compactDetailStyle(t.primaryButtonStyle());
    const QColor primary = t.primaryColor(), on = t.onPrimaryColor();
    s.background = [primary](const ControlState &) -> std::optional<QColor> { return primary; };
    s.foreground = [on](const ControlState &) -> std::optional<QColor> { return on; };
    s.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return primaryButtonStyle(n); });
    return s;
}

// Without a foreground colour the text uses the neutral muted one. The background alone answers to
// interaction, changing from surface to hover; the overlay returns no colour, so no tint is laid
// on top.
ButtonStyle EmployeeDetailStyle::secondaryButtonStyle(const DesktopLayoutTokens &t,
                                                      std::optional<QColor> foregroundColor)
{
    ButtonStyle s = compactDetailStyle(t.secondaryButtonStyle());
    s.kind = ButtonStyle::Kind::filled;
    const QColor surface = t.neutralSurfaceColor();
    const QColor fg = foregroundColor.value_or(t.neutralMutedColor());
    const QColor hover = t.neutralSurfaceHoverColor();
    s.background = [surface, hover](const ControlState &st) -> std::optional<QColor> {
        return st.interacting() ? hover : surface;
    };
    s.foreground = [fg](const ControlState &) -> std::optional<QColor> { return fg; };
    s.overlay = [](const ControlState &) -> std::optional<QColor> { return std::nullopt; };
    // A given colour is a fixed value that cannot be worked out again from new tokens, so rederive
    // is left empty then. secondaryButton() fills it in when it has a role.
    if (!foregroundColor)
        s.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return secondaryButtonStyle(n); });
    else
        s.rederive = {};
    return s;
}

EmployeeDetailButton *EmployeeDetailStyle::primaryButton(const QString &text, QWidget *parent)
{
    return new EmployeeDetailButton(text, primaryButtonStyle(DesktopLayoutTokens::current()), {}, parent);
}

EmployeeDetailButton *EmployeeDetailStyle::secondaryButton(const QString &text, QWidget *parent,
                                                           EmployeeColourRole foreground)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    ButtonStyle s = secondaryButtonStyle(t, foreground ? std::optional<QColor>(foreground(t)) : std::nullopt);
    // Replaces the empty rederive with one that asks the role again, so a custom foreground
    // changes with the theme like the default one.
    if (foreground)
        s.rederive = t.rederive<ButtonStyle>(
            [foreground](const DesktopLayoutTokens &n) { return secondaryButtonStyle(n, foreground(n)); });
    return new EmployeeDetailButton(
        text, std::move(s), [](const DesktopLayoutTokens &n) { return n.line(); }, parent);
}

// `name` is a ligature that the icon font draws as a single symbol. `colour` is called at once and
// must not be empty.
QLabel *EmployeeDetailStyle::glyph(const QString &name, int size, EmployeeColourRole colour, QWidget *parent)
{
    auto *l = new QLabel(name, parent);
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(size);
    l->setFont(icons);
    l->setAlignment(Qt::AlignCenter);
    // One pixel of room on each side: a 16 px icon takes an 18 px square.
    l->setFixedSize(size + 2, size + 2);
    // The ligature name is no text for assistive tools.
    l->setAccessibleName(QString());
    setDetailColour(l, colour(DesktopLayoutTokens::current()));
    followTheme(l, [l, colour] { setDetailColour(l, colour(DesktopLayoutTokens::current())); });
    return l;
}

// `colour` must not be empty here either. On a theme change the font is fetched again along with
// the colour, since both come from the tokens; the text, line limit and line height stay as built.
DesktopTextBlock *EmployeeDetailStyle::text(const QString &text, int px, QFont::Weight weight,
                                            EmployeeColourRole colour, int maxLines, double lineHeight, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *block = new DesktopTextBlock({text, t.font(px, weight), colour(t), lineHeight, Qt::AlignLeft, maxLines},
                                       parent);
    followTheme(block, [block, px, weight, colour] {
        const DesktopLayoutTokens &n = DesktopLayoutTokens::current();
        block->setLook(n.font(px, weight), colour(n));
    });
    return block;
}

} // namespace tavrio
