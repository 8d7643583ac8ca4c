/*
 * Builds the popup that filters and sorts one table column: a search field, sort switches, a
 * scrolling list of checkable values, and Cancel and Ok. User input goes straight to the
 * FilterController, and rebuild() makes the switches and rows afresh from the controller's state.
 * Views are made through create(), which refreshes the style, initializes the view and subscribes
 * it to theme changes. The controller belongs to the page and outlives the popup, so filter and
 * search text are still there at the next opening.
 */
#include "app/widgets/table/filter_content_widget.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they are.
void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Draws the glyph's ligature text into an 18 px transparent pixmap, because the search field's
// action takes an icon and not a font.
QIcon glyphIcon(const QString &glyph, const FilterContentStyle &style)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(style.iconFamily);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(style.hint);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// A sort switch or action: glyph, 4 px, word; a primary border while on.
class SwitchButton : public QAbstractButton
{
public:
    SwitchButton(QString glyph, int turn, QString word, const FilterContentStyle &style, QWidget *parent)
        : QAbstractButton(parent), _glyph(std::move(glyph)), _turn(turn), _style(style)
    {
        setText(std::move(word));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(DesktopLayoutTokens::Control::row);
        QFontMetrics metrics(font());
        // The width is measured once, from the word in the font current at construction.
        setFixedWidth(Space::md + 18 + Space::xs + metrics.horizontalAdvance(text()) + Space::md);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked())
            p.strokePath(
                [this] {
                QPainterPath path;
                // Half a pixel inwards puts the 1 px line on pixel centres and keeps it inside the
                // widget.
                path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::xs, Radius::xs);
                return path;
                }(),
                QPen(_style.primary, 1));
        QFont icon(_style.iconFamily);
        icon.setPixelSize(18);
        p.save();
        // Moves the origin to the glyph's centre, x = 8 + 9 = 17, so that the rotation turns it in
        // place; 180 degrees puts the "sort" glyph upside down for ascending order. The restore()
        // below keeps the word from being turned too.
        p.translate(8 + 9, height() / 2.0);
        p.rotate(_turn);
        p.setFont(icon);
        p.setPen(_style.primary);
        p.drawText(QRectF(-9, -9, 18, 18), Qt::AlignCenter, _glyph);
        p.restore();
        p.setFont(font());
        p.setPen(_style.primary);
        // The glyph's box spans x = 8 to 26; 4 px more puts the word at x = 30.
        p.drawText(rect().adjusted(8 + 18 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString _glyph;
    int _turn;
    FilterContentStyle _style;
};

// A 48-high option row: the whole row takes the tap, the check box shows only.
class OptionRow : public QWidget
{
public:
    explicit OptionRow(std::function<void()> onTap, QWidget *parent) : QWidget(parent), _onTap(std::move(onTap))
    {
        setFixedHeight(DesktopLayoutTokens::Control::field);
        setCursor(Qt::PointingHandCursor);
    }

    void tap()
    {
        if (_onTap)
            _onTap();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, so dragging off the row before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
    }

private:
    std::function<void()> _onTap;
};

} // namespace

FilterContentStyle FilterContentStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    FilterContentStyle s;
    s.card = tokens.neutralBackgroundColor();
    s.outline = tokens.line();
    s.text = tokens.textColor();
    s.primary = tokens.primaryColor();
    s.hint = tokens.faintColor();
    // Keeps the means to compute this style again, which create() uses to get the theme's colours
    // at opening time.
    s.rederive = tokens.rederive<FilterContentStyle>(&fromTokens);
    return s;
}

// Delegates so that controller->parent() is read before the MvcView base receives the controller;
// the other constructor then restores that parent.
FilterContentWidget::FilterContentWidget(FilterController *controller, std::function<void()> onOk,
                                         std::function<void()> onClose, FilterContentStyle style, QWidget *parent)
    : FilterContentWidget(controller, controller->parent(), std::move(onOk), std::move(onClose), std::move(style),
                          parent)
{
}

FilterContentWidget::FilterContentWidget(FilterController *controller, QObject *owner, std::function<void()> onOk,
                                         std::function<void()> onClose, FilterContentStyle style, QWidget *parent)
    : MvcView<FilterController>(controller, {}, parent), _onOk(std::move(onOk)), _onClose(std::move(onClose)),
      _style(std::move(style))
{
    // The page controller keeps each column's filter across popups: hand it back.
    controller->setParent(owner);
    setFixedSize(360, 460);
}

FilterContentWidget *FilterContentWidget::create(FilterController *controller, std::function<void()> onOk,
                                                 std::function<void()> onClose, FilterContentStyle style,
                                                 QWidget *parent)
{
    // A style of the theme's is taken as the theme is now: the popup may open
    // long after its header was built.
    if (style.rederive)
        style = style.rederive(DesktopLayoutTokens::current());
    auto *view = new FilterContentWidget(controller, std::move(onOk), std::move(onClose), std::move(style), parent);
    // Runs on the finished object, because a call to build() from the base's constructor could not
    // reach this class's override.
    view->initialize();
    // A popup in the theme's colours keeps following them while open.
    followTokens(view, view->_style, [view] { view->restyle(view->_style); });
    return view;
}

// Index 0 is the "Select All" row and the filtered items start at 1; an index out of range gives
// null.
QWidget *FilterContentWidget::row(int index) const
{
    return index >= 0 && index < rowCount() ? _rows[size_t(index)] : nullptr;
}

void FilterContentWidget::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::md, Space::md, Space::md, Space::md);
    column->setSpacing(0);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(Space::md, 0, 0, 0);
    auto *label = new QLabel(controller()->key() + QStringLiteral(" Filters"), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    setTextColour(label, QPalette::WindowText, _style.text);
    _title = label;
    title->addWidget(label, 1);
    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    QFont icon(_style.iconFamily);
    icon.setPixelSize(18);
    close->setFont(icon);
    close->setText(QStringLiteral("close"));
    close->setToolTip(QStringLiteral("关闭"));
    // The ligature text draws the glyph; assistive tools read the tooltip.
    close->setAccessibleName(QStringLiteral("关闭"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (_onClose)
            _onClose();
    });
    title->addWidget(close);
    column->addLayout(title);
    column->addSpacing(Space::md);

    _search = new QLineEdit(this);
    _search->setFixedHeight(DesktopLayoutTokens::Control::comfortable);
    _search->setPlaceholderText(QStringLiteral("Search"));
    _search->setAccessibleName(_search->placeholderText());
    _search->setTextMargins(8, 0, 8, 0);
    // Restores the last search before textChanged is connected, so that opening the popup does not
    // start a search.
    _search->setText(controller()->searchText());
    QAction *glyph = _search->addAction(glyphIcon(QStringLiteral("search"), _style), QLineEdit::LeadingPosition);
    glyph->setText(_search->placeholderText());
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { controller()->searchFilter(text); });
    // Return runs the search again even if the text has not changed.
    connect(_search, &QLineEdit::returnPressed, this, [this] { controller()->searchFilter(_search->text()); });
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(Space::md, 0, Space::md, 0);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);
    column->addSpacing(Space::md);

    auto *sortRow = new QHBoxLayout;
    sortRow->setContentsMargins(Space::md, 0, Space::md, 0);
    sortRow->setSpacing(0);
    _asc = new SwitchButton(QStringLiteral("sort"), 180, QStringLiteral("asc"), _style, this);
    _desc = new SwitchButton(QStringLiteral("sort"), 0, QStringLiteral("desc"), _style, this);
    _clear = new SwitchButton(QStringLiteral("clear_all"), 0, QStringLiteral("Clear filters"), _style, this);
    // Checkable buttons flip themselves on a click; rebuild() then sets them to what the
    // controller holds. The clear button is not checkable and so never gets the border.
    _asc->setCheckable(true);
    _desc->setCheckable(true);
    connect(_asc, &QAbstractButton::clicked, this, [this] { controller()->toggleAsc(); });
    connect(_desc, &QAbstractButton::clicked, this, [this] { controller()->toggleDesc(); });
    connect(_clear, &QAbstractButton::clicked, this, [this] { controller()->clearFilters(); });
    sortRow->addWidget(_asc);
    sortRow->addSpacing(Space::xl);
    sortRow->addWidget(_desc);
    sortRow->addSpacing(Space::md);
    sortRow->addStretch(1);
    sortRow->addWidget(_clear);
    column->addLayout(sortRow);
    column->addSpacing(Space::md);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setTextColour(scroll->viewport(), QPalette::Window, _style.card);
    auto *listHost = new QWidget(scroll);
    setTextColour(listHost, QPalette::Window, _style.card);
    // Remembered so that restyle() can recolour both areas without rebuilding the scroll area.
    _cardAreas = {scroll->viewport(), listHost};
    listHost->setAutoFillBackground(true);
    _list = new QVBoxLayout(listHost);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    scroll->setWidget(listHost);
    column->addWidget(scroll, 1);

    column->addSpacing(Space::md);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _ok = new QPushButton(QStringLiteral("Ok"), this);
    for (auto *button : {_cancel, _ok})
        button->setFixedWidth(120);
    connect(_cancel, &QAbstractButton::clicked, this, [this] {
        if (_onClose)
            _onClose();
    });
    connect(_ok, &QAbstractButton::clicked, this, [this] {
        // Copied first because closing may destroy this view and _onOk with it. After _onClose()
        // only the local copy is used, and the popup is closed before the result is applied.
        auto onOk = _onOk;
        if (_onClose)
            _onClose();
        if (onOk)
            onOk();
    });
    buttons->addWidget(_cancel);
    buttons->addSpacing(Space::md);
    buttons->addWidget(_ok);
    column->addLayout(buttons);
    // Fills the list for the first time; this must come last, since rebuild() uses the switches
    // and _list.
    rebuild();
}

QWidget *FilterContentWidget::makeRow(const QString &text, bool checked, bool muted, std::function<void()> onTap)
{
    auto *row = new OptionRow(std::move(onTap), this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(Space::md, 0, Space::md, 0);
    auto *box = new QCheckBox(row);
    box->setChecked(checked);
    // The row takes the pointer; the box is the row's control for Tab and Space.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::TabFocus);
    box->setAccessibleName(text);
    // clicked comes from the user, here through the keyboard, and not from setChecked(), so
    // setting the initial state does not count as a tap. Mouse and keyboard both end in
    // OptionRow::tap().
    connect(box, &QAbstractButton::clicked, row, [row] { row->tap(); });
    layout->addWidget(box);
    auto *label = new QLabel(text, row);
    setTextColour(label, QPalette::WindowText, muted ? withAlpha(_style.hint, 0.2) : _style.text);
    layout->addWidget(label, 1);
    return row;
}

void FilterContentWidget::rebuild()
{
    // Before build() there is nothing to fill.
    if (!_list)
        return;
    FilterController *c = controller();
    _asc->setChecked(c->asc.value_or(false));
    _desc->setChecked(c->desc.value_or(false));
    // A row whose box had the keyboard keeps it in its new build.
    qsizetype focused = -1;
    for (qsizetype i = 0; i < _rows.size(); ++i)
        if (_rows[i]->isAncestorOf(QApplication::focusWidget()))
            focused = i;
    // Called from a row's own tap: the old rows go once that event is done.
    for (QWidget *old : _rows) {
        old->hide();
        old->deleteLater();
    }
    // takeAt() hands over the layout item, which must be deleted here. That frees the wrapper and
    // the old stretch, not the row widgets, which deleteLater() handles.
    while (QLayoutItem *item = _list->takeAt(0))
        delete item;
    _rows.clear();
    // The callbacks capture the controller and the item by value, since they run long after this
    // loop has ended.
    _rows.push_back(makeRow(QStringLiteral("Select All"), c->isSelectAll(), false, [c] { c->selectAll(); }));
    for (const FilterItemPtr &item : c->filteredItems()) {
        // An item without a value is listed as "Null" in the muted colour.
        _rows.push_back(makeRow(item->value.value_or(QStringLiteral("Null")), item->selected, !item->value,
                                [c, item] { c->toggleSelect(item); }));
    }
    for (QWidget *row : _rows)
        _list->addWidget(row);
    // Takes up the spare height, so a short list stays at the top.
    _list->addStretch(1);
    // Focus is kept by position, not by value: if row 3 had it, the new row 3 gets it. If the list
    // is now shorter than that, no row is focused.
    if (focused >= 0 && focused < _rows.size())
        if (auto *box = _rows[focused]->findChild<QCheckBox *>())
            box->setFocus(Qt::OtherFocusReason);
    update();
}

// The style comes by value, so passing the view's own _style is fine. It is stored before anything
// is recoloured, because rebuild() reads _style for the new rows.
void FilterContentWidget::restyle(FilterContentStyle style)
{
    _style = std::move(style);
    if (_title)
        setTextColour(_title, QPalette::WindowText, _style.text);
    for (QWidget *area : _cardAreas)
        setTextColour(area, QPalette::Window, _style.card);
    rebuild();
}

void FilterContentWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), _style.card);
    p.setPen(QPen(_style.outline, 1));
    // The half-pixel inset keeps the 1 px outline fully inside the widget.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace tavrio
