/*
 * Builds one card of the project picker from its Fields and reports what is clicked on it. The
 * constructor lays out a clickable top area with tile, title and subtitle, and below it a row of
 * actions; paintEvent draws the frame behind them. The top area and the 选择 chip both emit picked,
 * 删除 emits deleteRequested, and the card itself changes nothing. `none` and `current` decide which
 * parts exist.
 */
#include "app/widgets/ai/selectors/project_picker_card.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using namespace work_popups;

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.8 with 0.5 ends
// at 0.4.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

// A flat area that reacts to the pointer and the keyboard; its layout holds the content.
class FlatButton : public QAbstractButton
{
public:
    explicit FlatButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }
    // The size comes from the layout, so the button fits its content; without a layout the hint is
    // invalid and gives no preferred size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is painted and the card's own background shows through.
        if (!underMouse() && !hasFocus())
            return;
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        // With keyboard focus but no pointer over it, the fill is transparent and only the outline
        // below appears.
        p.fillPath(path, underMouse() ? t.neutralSurfaceHoverColor() : Qt::transparent);
        if (hasFocus()) {
            p.setPen(QPen(t.primarySoft(0.5), 1));
            p.drawPath(path);
        }
    }
};

// The small ink chips of the action row: a 13 px glyph, 3 px, the label.
FlatButton *inkChip(const QString &glyph, const QString &label, const QColor &colour, QWidget *parent)
{
    auto *chip = new FlatButton(parent);
    chip->setAccessibleName(label);
    // Not drawn, as FlatButton's paintEvent ignores the text; what is seen is the child label
    // added below.
    chip->setText(label);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 3, 8, 3);
    row->setSpacing(3);
    row->addWidget(makeGlyph(glyph, 13, colour, chip));
    row->addWidget(makeLabel(label, 11, QFont::Medium, colour, chip));
    return chip;
}

// The 36 × 36 tile in front of a card's title.
class Tile final : public QWidget
{
public:
    Tile(QString glyph, QColor fill, QColor colour, QWidget *parent)
        : QWidget(parent), _glyph(std::move(glyph)), _fill(fill), _colour(colour)
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, _fill);
        p.setPen(_colour);
        p.setFont(materialIconFont(20));
        p.drawText(rect(), Qt::AlignCenter, materialGlyph(_glyph));
    }

private:
    QString _glyph;
    QColor _fill;
    QColor _colour;
};

QWidget *tile(const QString &glyph, const QColor &fill, const QColor &colour, QWidget *parent)
{
    return new Tile(glyph, fill, colour, parent);
}

} // namespace

// Parts depend on two flags. A `none` card ends after its top area, so neither _select nor _delete
// is assigned; a current card gets the badge in place of the chevron and no 选择 chip, so only
// _delete is. Code that uses the two pointers has to allow for this.
ProjectPickerCard::ProjectPickerCard(Fields fields, QWidget *parent) : QWidget(parent), _fields(std::move(fields))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const AppColorScheme &scheme = AppTheme::current().scheme;
    setAccessibleName(_fields.title);
    auto *column = new QVBoxLayout(this);
    // Keeps the children clear of the border that paintEvent draws along the edge, up to 1.5 px
    // wide.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);

    auto *top = new FlatButton(this);
    top->setAccessibleName(_fields.title);
    top->setText(_fields.title);
    _pick = top;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    if (_fields.none)
        row->addWidget(tile(QStringLiteral("folder_off"), toQColor(scheme.surfaceContainerHighest),
                            toQColor(scheme.onSurfaceVariant), top));
    else
        row->addWidget(tile(QStringLiteral("folder"), toQColor(scheme.tertiaryContainer),
                            toQColor(scheme.onTertiaryContainer), top));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *title = makeLabel(_fields.title, 13, _fields.none ? QFont::Medium : QFont::DemiBold, t.neutralTextColor(),
                            top);
    title->setObjectName(QStringLiteral("cardTitle"));
    // A label guesses its format by default; plain text shows a title with something like <b> in
    // it literally.
    title->setTextFormat(Qt::PlainText);
    title->setMaximumWidth(300);
    // Elided to the same 300 px as the maximum width, measured in the label's own font. The
    // accessible name set above keeps the full title.
    title->setText(QFontMetrics(title->font()).elidedText(_fields.title, Qt::ElideRight, 300));
    titleRow->addWidget(title);
    if (_fields.current) {
        auto *badge = makePill(QStringLiteral("当前"), 10, t.primaryColor(), t.primarySoft(0.1), top);
        badge->setObjectName(QStringLiteral("currentBadge"));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    if (!_fields.subtitle.isEmpty()) {
        auto *sub = makeLabel(_fields.subtitle, 11, QFont::Normal, t.neutralMutedColor(), top);
        sub->setObjectName(QStringLiteral("cardSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        // Ignored makes the layout disregard the text's width, so a long subtitle does not widen
        // the card.
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (_fields.monospaceSubtitle) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(t.fontPx(11));
            sub->setFont(mono);
        }
        // Comes after the font is chosen, since the monospace font has other widths and the cut
        // would fall in the wrong place. The limit is a fixed 340 px, whatever width the card
        // gets.
        sub->setText(QFontMetrics(sub->font()).elidedText(_fields.subtitle, Qt::ElideRight, 340));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (!_fields.current) {
        auto *chevron = makeGlyph(QStringLiteral("chevron_right"), 18, t.neutralFaintColor(), top);
        chevron->setObjectName(QStringLiteral("chevron"));
        row->addWidget(chevron);
    }
    // Connected for every card, so clicking the current one emits picked as well.
    connect(top, &QAbstractButton::clicked, this, &ProjectPickerCard::picked);
    column->addWidget(top);
    // The entry for no project has nothing to delete, and its top area already serves to pick it.
    if (_fields.none)
        return;

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget paints its palette's Window colour only with this set; without it the
    // divider would stay invisible.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, withAlpha(toQColor(scheme.outlineVariant), 0.5));
    divider->setPalette(palette);
    column->addWidget(divider);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(8, 4, 8, 4);
    actions->setSpacing(4);
    // Takes up the free width, which pushes the chips to the right edge.
    actions->addStretch(1);
    if (!_fields.current) {
        _select = inkChip(QStringLiteral("check_circle_outline"), QStringLiteral("选择"), t.primaryColor(), this);
        _select->setObjectName(QStringLiteral("selectAction"));
        connect(_select, &QAbstractButton::clicked, this, &ProjectPickerCard::picked);
        actions->addWidget(_select);
    }
    _delete = inkChip(QStringLiteral("delete_outline"), QStringLiteral("删除"), toQColor(scheme.error), this);
    _delete->setObjectName(QStringLiteral("deleteAction"));
    connect(_delete, &QAbstractButton::clicked, this, &ProjectPickerCard::deleteRequested);
    actions->addWidget(_delete);
    column->addLayout(actions);
}

void ProjectPickerCard::paintEvent(QPaintEvent *)
{
    const AppColorScheme &scheme = AppTheme::current().scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _fields.current ? 1.5 : 1.0;
    QPainterPath path;
    // A pen is centred on its path, so the path moves in by half the border: at 1.5 px it runs
    // 0.75 px inside and the stroke covers 0 to 1.5 without being clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    const QColor primary = toQColor(scheme.primary);
    // Only a current `none` card is tinted; a current project keeps the plain fill and stands out
    // by its badge and its thicker, primary-coloured border.
    if (_fields.current && _fields.none)
        p.fillPath(path, withAlpha(toQColor(scheme.primaryContainer), 0.3));
    else
        p.fillPath(path, toQColor(scheme.surfaceContainerLow));
    p.setPen(QPen(_fields.current ? withAlpha(primary, 0.5) : toQColor(scheme.outlineVariant), border));
    p.drawPath(path);
}

} // namespace tavrio
