#include "app/view/desktop/note/tag_filter_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A tag to tick: a check box to the keyboard and to assistive tools, painted
// as the panel's row.
class TagRow final : public QAbstractButton
{
public:
    TagRow(const QString &name, bool ticked, QWidget *parent) : QAbstractButton(parent)
    {
        setText(name);
        setCheckable(true);
        setChecked(ticked);
        setFixedHeight(34);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(name);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter ticks as Space does; the arrows walk the list.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            focusNextPrevChild(event->key() == Qt::Key_Down);
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        const bool ticked = isChecked();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (ticked || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.primarySoft(0.12));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QRectF box(10, 8, 18, 18);
        if (ticked) {
            p.setPen(QPen(t.primaryColor(), 1.6));
            p.setBrush(t.primaryColor());
        } else {
            p.setPen(QPen(t.neutralLineColor(0.36), 1.6));
            p.setBrush(t.neutralSurfaceRaisedColor());
        }
        p.drawRoundedRect(box, 5, 5);
        if (ticked)
            desktop_kit::drawGlyph(p, box.adjusted(2.5, 2.5, -2.5, -2.5), QStringLiteral("check"), 13, Qt::white);
        const QFont font = t.font(13, ticked ? QFont::Bold : QFont::Medium);
        p.setFont(font);
        p.setPen(ticked ? t.primaryStrongColor() : t.neutralTextColor());
        const QRect area(38, 0, width() - 48, height());
        p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

TagFilterPanel::TagFilterPanel(QStringList tags, QStringList selected, QWidget *parent)
    : QWidget(parent), _tags(std::move(tags)), _working(std::move(selected))
{
    setAccessibleName(kTitle);
    const auto &t = DesktopLayoutTokens::current();
    // As wide as the menu's card leaves it, within the bounds the popup keeps.
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    setFixedHeight(kHeight - 12);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(14, 12, 14, 8);
    auto *label = new QLabel(kTitle, this);
    label->setFont(t.font(14, QFont::Bold));
    title->addWidget(label, 1);
    _badge = new QLabel(this);
    _badge->setFont(t.font(12, QFont::Bold));
    title->addWidget(_badge);
    column->addLayout(title);
    _search = new QLineEdit(this);
    _search->setPlaceholderText(QStringLiteral("搜索标签..."));
    _search->setAccessibleName(QStringLiteral("搜索标签..."));
    _search->setFixedHeight(30);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 6);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);
    connect(_search, &QLineEdit::textChanged, this, &TagFilterPanel::rebuild);
    auto *scroll = new QScrollArea(this);
    // Tab goes from the search field to the first tag, not to the list's frame.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    _list = new QWidget;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(8, 2, 8, 6);
    _listLayout->setSpacing(4);
    scroll->setWidget(_list);
    // setWidget fills it with the window colour; the popup's card shows instead.
    _list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 10);
    buttons->setSpacing(4);
    buttons->addStretch(1);
    auto *clearButton = new StyledPushButton(QStringLiteral("清空"), t.secondaryButtonStyle(), this);
    auto *cancelButton = new StyledPushButton(QStringLiteral("取消"), t.secondaryButtonStyle(), this);
    auto *applyButton = new StyledPushButton(QStringLiteral("应用"), t.primaryButtonStyle(), this);
    connect(clearButton, &QAbstractButton::clicked, this, &TagFilterPanel::clear);
    connect(cancelButton, &QAbstractButton::clicked, this, &TagFilterPanel::cancel);
    connect(applyButton, &QAbstractButton::clicked, this, &TagFilterPanel::apply);
    buttons->addWidget(clearButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    column->addLayout(buttons);
    _firstButton = clearButton;
    rebuild();
}

void TagFilterPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened to be typed into: the search field has the keyboard.
    _search->setFocus(Qt::PopupFocusReason);
}

QStringList TagFilterPanel::matching(const QStringList &tags, const QString &text)
{
    const QString needle = text.trimmed().toLower();
    QStringList found;
    for (const QString &tag : tags) {
        if (needle.isEmpty() || tag.toLower().contains(needle))
            found << tag;
    }
    return found;
}

void TagFilterPanel::toggle(const QString &tag)
{
    if (_working.contains(tag))
        _working.removeAll(tag);
    else
        _working << tag;
    // The rows stay as they are, so the keyboard stays on the one ticked.
    for (auto *row : _list->findChildren<QAbstractButton *>())
        if (row->text() == tag)
            row->setChecked(_working.contains(tag));
    showCount();
}

void TagFilterPanel::showCount()
{
    _badge->setText(QString::number(_working.size()) + QStringLiteral(" 个"));
    _badge->setVisible(!_working.isEmpty());
}

void TagFilterPanel::apply()
{
    Q_EMIT finished(_working);
}

void TagFilterPanel::clear()
{
    Q_EMIT finished(QStringList());
}

void TagFilterPanel::cancel()
{
    Q_EMIT finished(std::nullopt);
}

void TagFilterPanel::rebuild()
{
    const auto &t = DesktopLayoutTokens::current();
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    showCount();
    _shown = matching(_tags, _search->text());
    if (_tags.isEmpty() || _shown.isEmpty()) {
        auto *empty = new QLabel(_tags.isEmpty() ? kNoTags : kNoMatch, _list);
        empty->setAlignment(Qt::AlignCenter);
        empty->setFont(t.font(12));
        empty->setContentsMargins(0, 24, 0, 24);
        _listLayout->addWidget(empty);
    } else {
        QWidget *previous = _search;
        for (const QString &tag : _shown) {
            auto *row = new TagRow(tag, _working.contains(tag), _list);
            // Ticked by the person only: toggle() sets the others' state.
            connect(row, &QAbstractButton::clicked, this, [this, tag] { toggle(tag); });
            _listLayout->addWidget(row);
            // In the order they show, between the search field and the buttons.
            QWidget::setTabOrder(previous, row);
            previous = row;
        }
        QWidget::setTabOrder(previous, _firstButton);
    }
    _listLayout->addStretch(1);
}

} // namespace tavrio
