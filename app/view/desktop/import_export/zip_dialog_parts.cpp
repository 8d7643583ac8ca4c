#include "app/view/desktop/import_export/zip_dialog_parts.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/import_export/import_box.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

namespace tavrio {

ZipProgressCircle::ZipProgressCircle(int diameter, double value, QWidget *parent)
    : QWidget(parent), _diameter(diameter), _value(std::clamp(value, 0.0, 1.0))
{
    setFixedSize(diameter, diameter);
    setAccessibleName(QString::number(int(_value * 100)) + u'%');
}

void ZipProgressCircle::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(tokens.primarySoft(0.14), 6));
    p.drawEllipse(ring);
    p.setPen(QPen(tokens.primaryColor(), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 90 * 16, -int(_value * 360 * 16));
    p.setFont(tokens.font(18, QFont::Bold));
    p.setPen(tokens.neutralTextColor());
    p.drawText(rect(), Qt::AlignCenter, QString::number(int(_value * 100)) + u'%');
}

ZipResultMark::ZipResultMark(bool success, QColor colour, bool round, QWidget *parent)
    : QWidget(parent), _success(success), _colour(std::move(colour)), _round(round)
{
    setFixedSize(round ? 80 : 72, round ? 80 : 72);
    setAccessibleName(success ? QStringLiteral("成功") : QStringLiteral("失败"));
}

void ZipResultMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _colour;
    fill.setAlphaF(0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (_round)
        p.drawEllipse(QRectF(rect()));
    else
        p.drawRoundedRect(QRectF(rect()), 18, 18);
    const QRectF mark(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48);
    desktop_kit::drawGlyph(p, mark, _success ? QStringLiteral("check") : QStringLiteral("close"), 44, _colour);
}

ZipStepIndicator::ZipStepIndicator(QStringList labels, int current, QWidget *parent)
    : QWidget(parent), _labels(std::move(labels)), _current(current)
{
    setFixedHeight(60);
    setAccessibleName(_labels.value(current));
}

void ZipStepIndicator::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(_labels.size());
    const double pitch = 92; // a dot of 32 and a connector of 60
    const double left = (width() - (n - 1) * pitch - 32) / 2.0;
    for (int i = 0; i < n; ++i) {
        const QRectF dot(left + i * pitch, 2, 32, 32);
        if (i + 1 < n) {
            p.setPen(Qt::NoPen);
            p.setBrush(i < _current ? tokens.primaryColor() : tokens.neutralLineColor(0.16));
            p.drawRect(QRectF(dot.right(), dot.center().y() - 1, 60, 2));
        }
        const bool reached = i <= _current;
        p.setPen(Qt::NoPen);
        p.setBrush(reached ? tokens.primaryColor() : tokens.primarySoft(0.12));
        p.drawEllipse(dot);
        if (i < _current) {
            desktop_kit::drawGlyph(p, dot.adjusted(6, 6, -6, -6), QStringLiteral("check"), 18, tokens.onPrimaryColor());
        } else {
            p.setFont(tokens.font(13, i == _current ? QFont::Bold : QFont::Normal));
            p.setPen(reached ? tokens.onPrimaryColor() : tokens.neutralMutedColor());
            p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
        }
        p.setFont(tokens.font(12, i == _current ? QFont::DemiBold : QFont::Normal));
        p.setPen(reached ? tokens.primaryColor() : tokens.neutralFaintColor());
        p.drawText(QRectF(dot.center().x() - 44, 38, 88, 18), Qt::AlignCenter, _labels[i]);
    }
}

QWidget *zipPanel(const QString &glyph, const QString &title, const QStringList &lines, const QColor &tint)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QColor fill = tint;
    fill.setAlphaF(0.08);
    QColor outline = tint;
    outline.setAlphaF(0.28);
    auto *box = new ImportBox({fill, outline, 10});
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    if (!glyph.isEmpty())
        row->addWidget(new ImportGlyph(glyph, 20, tint), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    if (!title.isEmpty())
        column->addWidget(importLabel(title, 13, QFont::DemiBold, tokens.neutralTextColor()));
    for (const QString &line : lines) {
        auto *label = importLabel(line, 13, QFont::Normal, tokens.neutralTextColor());
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    box->setAccessibleName(title.isEmpty() ? lines.join(u' ') : title);
    return box;
}

QWidget *zipSkippedPanel(const QString &title, const QStringList &lines)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("zipSkipped"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(200);
    scroll->setAccessibleName(title);
    scroll->setWidget(
        zipPanel(QStringLiteral("warning_amber"), title, lines, DesktopLayoutTokens::current().amberColor()));
    return scroll;
}

QPushButton *zipButton(const QString &text, bool primary, bool danger)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *button = new StyledPushButton(text, danger ? tokens.dangerButtonStyle()
                                                     : primary ? tokens.primaryButtonStyle()
                                                               : tokens.secondaryButtonStyle());
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumWidth(88);
    return button;
}

void clearZipLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            clearZipLayout(inner);
        delete item;
    }
}

ZipEscapeFilter::ZipEscapeFilter(std::function<void()> onEscape, QObject *parent)
    : QObject(parent), _onEscape(std::move(onEscape))
{}

bool ZipEscapeFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        _onEscape();
        return true;
    }
    return false;
}

QPushButton *addZipProgress(QVBoxLayout *column, int diameter, double progress, const QString &message,
                            const QString &cancelText)
{
    column->addStretch(1);
    column->addWidget(new ZipProgressCircle(diameter, progress), 0, Qt::AlignHCenter);
    auto *text = importLabel(message, 14, QFont::Normal, DesktopLayoutTokens::current().neutralTextColor());
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *cancel = zipButton(cancelText, false, true);
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return cancel;
}

QLabel *addZipOutcome(QVBoxLayout *column, bool success, const QColor &state, bool round, const QString &message,
                      QFont::Weight weight)
{
    column->addWidget(new ZipResultMark(success, state, round), 0, Qt::AlignHCenter);
    auto *text = importLabel(message, 14, weight, state);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    return text;
}

DesktopDialogFrame *zipDialogFrame(QWidget *owner, QWidget *body, QWidget *actions, const QString &title,
                                   const QString &icon, QSize size, const QString &closeTip,
                                   std::function<void()> onClose)
{
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = icon;
    options.width = size.width();
    options.height = size.height();
    options.scrollable = true;
    options.actions = {actions};
    options.onClose = std::move(onClose);
    auto *frame = new DesktopDialogFrame(body, options);
    if (frame->closeButton()) {
        frame->closeButton()->setToolTip(closeTip);
        frame->closeButton()->setAccessibleName(QStringLiteral("关闭"));
    }
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return frame;
}

} // namespace tavrio
