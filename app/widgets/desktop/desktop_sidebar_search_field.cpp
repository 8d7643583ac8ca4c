#include "app/widgets/desktop/desktop_sidebar_search_field.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;
using Control = DesktopLayoutTokens::Control;

namespace {

// A glyph of the icon font in a fixed box, in a colour of the field's style.
class GlyphBox : public QWidget
{
public:
    GlyphBox(QString glyph, int pixels, const QColor &colour, QString family, QSize box, QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph)), _colour(colour)
    {
        _font = QFont(family);
        _font.setPixelSize(pixels);
        setFixedSize(box);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(_font);
        p.setPen(_colour);
        p.drawText(rect(), Qt::AlignCenter, _glyph);
    }

private:
    QString _glyph;
    const QColor &_colour;
    QFont _font;
};

// The square clear button with its pressed ink, painted from the field's style.
class ClearButton : public QAbstractButton
{
public:
    ClearButton(const DesktopSearchFieldStyle &style, QWidget *parent) : QAbstractButton(parent), _style(style)
    {
        setFixedSize(Control::compact, Control::compact);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("清空搜索"));
        setAccessibleName(QStringLiteral("清空搜索"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), Radius::md, Radius::md);
            p.fillPath(shape, _style.pressedOverlay);
        }
        QFont font(_style.iconFamily);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(_style.icon);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("close"));
    }

private:
    const DesktopSearchFieldStyle &_style;
};

} // namespace

DesktopSidebarSearchField::DesktopSidebarSearchField(Options options, DesktopSearchFieldStyle style, QWidget *parent)
    : QWidget(parent), _options(std::move(options)), _style(std::move(style))
{
    setFixedHeight(Control::compact);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _row = new QHBoxLayout(this);
    _row->setSpacing(0);
    _row->addWidget(new GlyphBox(QStringLiteral("search"), Control::glyph, _style.icon, _style.iconFamily,
                                 QSize(Control::glyph, Control::compact), this));
    _row->addSpacing(Space::md);

    _edit = new QLineEdit(this);
    _edit->setFrame(false);
    _edit->setFixedHeight(Control::compact);
    _edit->setTextMargins(0, 0, 0, 0);
    _edit->setPlaceholderText(_options.hintText);
    _edit->setAccessibleName(_options.hintText);
    restyleEdit();
    _edit->installEventFilter(this);
    _row->addWidget(_edit, 1);

    auto *clear = new ClearButton(_style, this);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (_options.onClear)
            _options.onClear();
    });
    _clear = clear;
    _row->addWidget(_clear);

    connect(_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        syncToText();
        if (_options.onChanged)
            _options.onChanged(text);
    });
    connect(_edit, &QLineEdit::returnPressed, this, [this] {
        if (_options.onSubmitted)
            _options.onSubmitted(_edit->text());
    });
    syncToText();
    followTokens(this, _style, [this] {
        restyleEdit();
        for (QWidget *child : findChildren<QWidget *>())
            child->update();
    });
}

void DesktopSidebarSearchField::restyleEdit()
{
    QFont font = _edit->font();
    font.setPixelSize(DesktopLayoutTokens::current().fontPx(12));
    _edit->setFont(font);
    QPalette palette = _edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, _style.text);
    palette.setColor(QPalette::PlaceholderText, _style.hint);
    _edit->setPalette(palette);
}

int DesktopSidebarSearchField::rightPadding() const
{
    return _row->contentsMargins().right();
}

void DesktopSidebarSearchField::syncToText()
{
    const bool empty = _edit->text().isEmpty();
    _clear->setVisible(!empty);
    _row->setContentsMargins(Space::md, 0, empty ? Space::md : 0, 0);
    update();
}

void DesktopSidebarSearchField::setFocused(bool focused)
{
    if (focused == _focused)
        return;
    _focused = focused;
    update();
}

bool DesktopSidebarSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setFocused(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void DesktopSidebarSearchField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_options.autofocus && !_autofocusDone) {
        _autofocusDone = true;
        _edit->setFocus(Qt::OtherFocusReason);
    }
}

void DesktopSidebarSearchField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::md, Radius::md);
    p.fillPath(shape, _style.fill);
    p.strokePath(shape, QPen(_focused ? _style.focusedLine : _style.line, 1));
}

} // namespace tavrio
