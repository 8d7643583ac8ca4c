#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/follow_tokens.h"
#include "ui_kit/utils/style/role_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;
using Radius = DesktopLayoutTokens::Radius;
using Control = DesktopLayoutTokens::Control;

namespace {

void applyText(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

// A glyph of the icon font centred in a fixed box, in the frame's colours.
class IconBox : public QWidget
{
public:
    IconBox(QString glyph, const QColor &fill, const QColor &colour, int box, int pixels, QString family,
            QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph)), _fill(fill), _colour(colour), _pixels(pixels),
          _family(std::move(family))
    {
        setFixedSize(box, box);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawRoundedRect(rect(), Radius::md, Radius::md);
        QFont font(_family);
        font.setPixelSize(_pixels);
        p.setFont(font);
        p.setPen(_colour);
        p.drawText(rect(), Qt::AlignCenter, _glyph);
    }

private:
    QString _glyph;
    const QColor &_fill;
    const QColor &_colour;
    int _pixels;
    QString _family;
};

} // namespace

QWidget *desktopDialogActions(const std::vector<QWidget *> &actions, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::md);
    layout->addStretch(1);
    for (QWidget *action : actions)
        layout->addWidget(action);
    return row;
}

DesktopDialogFrame::DesktopDialogFrame(QWidget *content, DesktopDialogFrameOptions options, QWidget *parent,
                                       std::optional<DesktopDialogStyle> style)
    : QWidget(parent), _options(std::move(options)),
      _style(style.value_or(DesktopDialogStyle::fromTokens(DesktopLayoutTokens::current())))
{
    applyOptionColours();
    followTokens(this, _style, [this] { restyle(); });

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(buildHeader());
    _column->addWidget(divider());

    auto *contentBox = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(contentBox);
    contentLayout->setContentsMargins(_options.contentPadding);
    if (_options.scrollable) {
        auto *scroll = new QScrollArea(contentBox);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        scroll->viewport()->setAutoFillBackground(false);
        contentLayout->addWidget(scroll);
    } else {
        contentLayout->addWidget(content);
    }
    if (!_options.height && _options.maxContentHeight)
        contentBox->setMaximumHeight(*_options.maxContentHeight);
    _column->addWidget(contentBox, _options.height ? 1 : 0);

    if (!_options.actions.empty()) {
        _column->addWidget(divider());
        auto *actionsBox = new QWidget(this);
        auto *actionsLayout = new QVBoxLayout(actionsBox);
        actionsLayout->setContentsMargins(_options.actionsPadding);
        actionsLayout->addWidget(desktopDialogActions(_options.actions, actionsBox));
        _column->addWidget(actionsBox);
    }
    if (!_options.height)
        _column->addStretch(0);
    setFixedWidth(_options.width);
    if (_options.height)
        setFixedHeight(*_options.height);
}

void DesktopDialogFrame::applyOptionColours()
{
    if (_options.backgroundColor)
        _style.background = *_options.backgroundColor;
    if (_options.dividerColor)
        _style.divider = *_options.dividerColor;
}

void DesktopDialogFrame::restyle()
{
    applyOptionColours();
    if (_title)
        applyText(_title, _style.title);
    if (_close)
        ui_kit::setRoleColour(_close, QPalette::ButtonText, _style.closeColor);
    for (QWidget *line : _dividerLines)
        ui_kit::setRoleColour(line, QPalette::Window, _style.divider);
    restyled();
    update();
}

QWidget *DesktopDialogFrame::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(_options.headerPadding);
    row->setSpacing(0);
    if (!_options.icon.isEmpty()) {
        row->addWidget(new IconBox(_options.icon, _style.iconFill, _style.iconColor,
                                   DesktopLayoutTokens::Control::compact, 17, _style.iconFamily, header));
        row->addSpacing(Space::ml);
    }
    if (_options.titleWidget) {
        _options.titleWidget->setParent(header);
        row->addWidget(_options.titleWidget, 1);
    } else {
        _title = new QLabel(header);
        applyText(_title, _style.title);
        _title->setText(_title->fontMetrics().elidedText(_options.title, Qt::ElideRight, _options.width - 120));
        _title->setToolTip(_options.title);
        row->addWidget(_title, 1);
    }
    if (_options.showClose) {
        row->addSpacing(Space::md);
        _close = new QToolButton(header);
        _close->setToolTip(QStringLiteral("关闭"));
        // The ligature text draws the glyph; assistive tools read the tooltip.
        _close->setAccessibleName(QStringLiteral("关闭"));
        _close->setAutoRaise(true);
        QFont font(_style.iconFamily);
        font.setPixelSize(16);
        _close->setFont(font);
        _close->setText(QStringLiteral("close"));
        _close->setFixedSize(Control::iconButton, Control::iconButton);
        _close->setCursor(Qt::PointingHandCursor);
        ui_kit::setRoleColour(_close, QPalette::ButtonText, _style.closeColor);
        connect(_close, &QToolButton::clicked, this, [this] {
            if (_options.onClose)
                _options.onClose();
            else
                Q_EMIT closeRequested();
        });
        row->addWidget(_close);
    }
    return header;
}

QWidget *DesktopDialogFrame::divider()
{
    auto *line = new QWidget(this);
    line->setFixedHeight(Space::hairline);
    ui_kit::fillWith(line, _style.divider);
    _dividerLines.push_back(line);
    ++_dividers;
    return line;
}

QSize DesktopDialogFrame::sizeHint() const
{
    return {_options.width, _options.height.value_or(_column->sizeHint().height())};
}

QRegion DesktopDialogFrame::opaqueRegion() const
{
    if (_style.background.alpha() != 255)
        return {};
    const int r = _style.radius;
    return QRegion(rect().adjusted(r, 0, -r, 0)) + QRegion(rect().adjusted(0, r, 0, -r));
}

void DesktopDialogFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
    p.fillPath(shape, _style.background);
    p.strokePath(shape, QPen(_style.outline, 1));
}

void DesktopDialogFrame::showEvent(QShowEvent *event)
{
    // Assistive tools name the dialog's window by its title, not as an empty
    // dialog; a page that builds its frame after the window showed names it too.
    QString title = _title ? _title->text() : QString();
    if (title.isEmpty() && _options.titleWidget)
        title = _options.titleWidget->accessibleName();
    if (auto *host = qobject_cast<DesktopDialogHost *>(window()); host && host->accessibleName().isEmpty())
        host->setAccessibleName(title);
    QWidget::showEvent(event);
}

} // namespace tavrio
