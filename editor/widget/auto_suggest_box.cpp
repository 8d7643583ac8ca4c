#include "editor/widget/auto_suggest_box.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace editor {

namespace {

// Rows take their hover and press across the whole width; the text starts 8
// in.
class SuggestionRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QString text = row.text;
        row.text.clear();
        const QWidget *widget = row.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        painter->setFont(row.font);
        painter->setPen(row.palette.color(row.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        painter->drawText(row.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

} // namespace

QStringList filterSuggestions(const QStringList &items, const QString &text)
{
    if (text.isEmpty())
        return items;
    QStringList out;
    for (const QString &item : items) {
        if (item.contains(text, Qt::CaseSensitive))
            out.append(item);
    }
    return out;
}

AutoSuggestBox::AutoSuggestBox(QStringList items, std::function<void(const QString &)> onChange,
                               std::optional<QString> initial, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onChange(std::move(onChange))
{
    _field = new QLineEdit(this);
    _field->setText(initial.value_or(QString()));
    // The box draws the outline itself, so the text never shifts when it
    // comes and goes.
    _field->setFrame(false);
    _field->setTextMargins(4, 4, 24, 8);
    connect(_field, &QLineEdit::textEdited, this, &AutoSuggestBox::onTextEdited);
    connect(_field, &QLineEdit::returnPressed, this, &AutoSuggestBox::hideList);
    _arrow = new QToolButton(this);
    _arrow->setArrowType(Qt::DownArrow);
    _arrow->setAutoRaise(true);
    _arrow->setFocusPolicy(Qt::NoFocus);
    _arrow->hide();
    connect(_arrow, &QToolButton::clicked, this, &AutoSuggestBox::showList);
    QFont font = _field->font();
    font.setPixelSize(14);
    _field->setFont(font);
    // Text plus the 4 top and 8 bottom padding and a 1 px border each side.
    setFixedSize(boxWidth, QFontMetrics(font).height() + 4 + 8 + 2);
    // One application-wide filter sees presses on the field and outside it.
    qApp->installEventFilter(this);
    updateLook();
}

AutoSuggestBox::~AutoSuggestBox()
{
    // The list belongs to the window, which may outlive the box.
    delete _list;
}

QStringList AutoSuggestBox::filteredItems() const
{
    return filterSuggestions(_items, _field->text());
}

bool AutoSuggestBox::isListShown() const
{
    return _list && _list->isVisible();
}

void AutoSuggestBox::showList()
{
    QWidget *host = window();
    if (!_list) {
        _list = new QListWidget(host);
        // A square card: rows fill it exactly, so no frame eats their room.
        _list->setFrameShape(QFrame::NoFrame);
        _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _list->setItemDelegate(new SuggestionRowDelegate(_list));
        // A low card: square corners and a soft shadow, as the editor's
        // other popups.
        auto *shadow = new QGraphicsDropShadowEffect(_list);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(0, 0, 0, 70));
        _list->setGraphicsEffect(shadow);
        connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(item->text()); });
    } else if (_list->parentWidget() != host) {
        _list->setParent(host);
    }
    // The card takes the box's colours, also once it lives in the window.
    QPalette card = _list->palette();
    card.setColor(QPalette::Base, palette().color(QPalette::Base));
    card.setColor(QPalette::Text, palette().color(QPalette::Text));
    _list->setPalette(card);
    const QStringList offered = filteredItems();
    _list->clear();
    for (const QString &value : offered) {
        auto *row = new QListWidgetItem(value, _list);
        row->setSizeHint(QSize(boxWidth, itemHeight));
        row->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const int height = std::min<int>(int(offered.size()) * itemHeight, maxListHeight);
    // Below the field with a gap of 4, left edges aligned; never flipped.
    const QPoint below = host->mapFromGlobal(_field->mapToGlobal(QPoint(0, _field->height() + 4)));
    _list->setGeometry(below.x(), below.y(), boxWidth, height);
    _list->setVisible(height > 0);
    _list->raise();
    updateLook();
}

void AutoSuggestBox::hideList()
{
    if (_list)
        _list->hide();
    updateLook();
}

void AutoSuggestBox::onTextEdited(const QString &text)
{
    if (text.isEmpty()) {
        hideList();
        return;
    }
    showList();
    if (_items.contains(text) && _onChange)
        _onChange(text);
}

void AutoSuggestBox::choose(const QString &value)
{
    _field->setText(value);
    hideList();
    if (_onChange)
        _onChange(value);
}

void AutoSuggestBox::updateLook()
{
    const bool active = _field->hasFocus() || isListShown();
    _arrow->setVisible(active);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(active ? 1.0f : 0.6f);
    QPalette field = _field->palette();
    field.setColor(QPalette::Text, color);
    field.setColor(QPalette::Base, Qt::transparent);
    _field->setPalette(field);
    update();
}

void AutoSuggestBox::paintEvent(QPaintEvent *)
{
    // The default outline while active; no visible side otherwise.
    if (!(_field->hasFocus() || isListShown()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

bool AutoSuggestBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateLook();
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    auto *press = static_cast<QMouseEvent *>(event);
    if (watched == _field) {
        if (isListShown())
            hideList();
        else
            showList();
        return QWidget::eventFilter(watched, event);
    }
    // A press outside both the list and the field closes the list.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (isListShown() && widget && widget->window() == window()) {
        const QPoint global = press->globalPosition().toPoint();
        const bool inList = QRect(_list->mapToGlobal(QPoint()), _list->size()).contains(global);
        const bool inField = QRect(_field->mapToGlobal(QPoint()), _field->size()).contains(global);
        if (!inList && !inField)
            hideList();
    }
    return QWidget::eventFilter(watched, event);
}

void AutoSuggestBox::resizeEvent(QResizeEvent *)
{
    _field->setGeometry(rect());
    const int side = std::min(20, height() - 4);
    _arrow->setGeometry(width() - side - 2, 2, side, side);
}

} // namespace editor
