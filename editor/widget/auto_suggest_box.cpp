#include "editor/widget/auto_suggest_box.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace editor {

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
    _field->setTextMargins(0, 0, 20, 0);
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
    // Text plus the 4 top and 8 bottom padding and a 1 px border each side.
    setFixedHeight(QFontMetrics(font).height() + 4 + 8 + 2);
    setMinimumWidth(40);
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
        connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(item->text()); });
    } else if (_list->parentWidget() != host) {
        _list->setParent(host);
    }
    _list->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; }"
                                        " QListWidget::item { padding-left: 8px; border: none; }")
                             .arg(palette().color(QPalette::Base).name(), palette().color(QPalette::Text).name()));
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
    _field->setStyleSheet(QStringLiteral("QLineEdit { font-size: 14px; color: %1; padding: 4px 24px 8px 4px;"
                                         " border-radius: 4px; border: 1px solid %2; background: transparent; }")
                              .arg(color.name(QColor::HexArgb),
                                   active ? palette().color(QPalette::Mid).name() : QStringLiteral("transparent")));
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
