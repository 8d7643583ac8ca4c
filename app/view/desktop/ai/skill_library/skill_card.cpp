/*
 * Paints one row of the list as a pressable button whose background follows selection, press,
 * keyboard focus and hover. Enter and leave events start a fade, each animation step stores its
 * value in _hover and asks for a repaint, and paintEvent turns that value into opacity. Selection
 * is fixed at construction, so a changed selection takes a new card.
 */
#include "app/view/desktop/ai/skill_library/skill_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

SkillCard::SkillCard(const agent::GlobalSkillEntity &skill, bool selected, QWidget *parent)
    : DesktopPressable(skill.name, parent), _skill(skill), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    QLabel *piece = EmployeeDetailStyle::glyph(
        QStringLiteral("extension"), 20, [](const DesktopLayoutTokens &t) { return t.primaryColor(); }, this);
    // Inside a button a label would take the button's text colour.
    piece->setForegroundRole(QPalette::WindowText);
    row->addWidget(piece, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    _name = EmployeeDetailStyle::text(
        skill.name, 13, selected ? QFont::Bold : QFont::DemiBold,
        [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0, this);
    texts->addWidget(_name);
    // A missing and an empty description are treated alike: no label is made and descriptionText
    // stays null.
    const QString description = skill.description.value_or(QString());
    if (!description.isEmpty()) {
        _description = EmployeeDetailStyle::text(
            description, 12, QFont::Normal, [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0,
            this);
        texts->addWidget(_description);
    }
    row->addLayout(texts, 1);
    // Lets hover and clicks on the icon and texts reach the card itself. It has to come after the
    // last child is made, as later ones would not be covered.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    _fade = new QVariantAnimation(this);
    _fade->setDuration(kFadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _hover = v.toDouble();
        update();
    });
}

// Starts from the present _hover, so turning back midway does not jump: leaving at 0.4 fades from
// 0.4 to 0, still over kFadeMs.
void SkillCard::_fadeTo(double target)
{
    _fade->stop();
    _fade->setStartValue(_hover);
    _fade->setEndValue(target);
    _fade->start();
}

void SkillCard::enterEvent(QEnterEvent *event)
{
    DesktopPressable::enterEvent(event);
    _fadeTo(1);
}

void SkillCard::leaveEvent(QEvent *event)
{
    DesktopPressable::leaveEvent(event);
    _fadeTo(0);
}

void SkillCard::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QColor fill = Qt::transparent;
    // Selection wins over press, and press over hover, so a selected card looks the same under the
    // mouse.
    if (_selected) {
        fill = t.primarySoft();
    } else if (state.pressed) {
        fill = t.neutralSurfacePressedColor();
    } else {
        QColor hover = t.neutralSurfaceHoverColor();
        const double amount = hasKeyboardFocus() ? 1.0 : _hover;
        // Scales the theme colour's own alpha: 0.08 at half fade gives 0.04, and 0 leaves the row
        // clear. Keyboard focus counts as a full hover.
        hover.setAlphaF(hover.alphaF() * amount);
        fill = hover;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 8, 8);
}

} // namespace tavrio
