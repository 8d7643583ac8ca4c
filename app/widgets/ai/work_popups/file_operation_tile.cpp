/*
 * Builds a clickable row for one file operation: a tinted icon, then name, folder and error, and
 * at the right the kind, size and age. The texts are set once in the constructor, so the age shown
 * does not advance while the tile lives. The kind's colour is worked out once and shared by the
 * icon and the pill. A click copies the path, and hover or focus paints a soft background.
 */
#include "app/widgets/ai/work_popups/file_operation_tile.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/fixed_pitch_font.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using namespace work_popups;

namespace {

// Works on its own copy of the colour and replaces its alpha; an alpha it had before is not
// multiplied in.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// A glyph on a rounded square of the same colour at 12 percent opacity. The square is the widget's
// own painting and the glyph a child, so the glyph lies on top.
class TintedSquare final : public QWidget
{
public:
    TintedSquare(const QString &glyph, const QColor &c, QWidget *parent) : QWidget(parent), _c(c)
    {
        setFixedSize(28, 28);
        auto *layout = new QHBoxLayout(this);
        // Margins of 6 on both sides leave 28 - 12 = 16 pixels, just the glyph's size.
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(makeGlyph(glyph, 16, c, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, faded(_c, 0.12));
    }

private:
    QColor _c;
};

} // namespace

FileOperationTile::FileOperationTile(FileOperationItem item, QWidget *parent)
    : QAbstractButton(parent), _item(std::move(item))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const QColor type = _item.getTypeColor(AppTheme::current().scheme);
    setAccessibleName(_item.fileName());
    setToolTip(_item.path);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(new TintedSquare(_item.typeIcon(), type, this), 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = makeLabel(_item.fileName(), 13, QFont::Medium, t.textColor(), this);
    name->setObjectName(QStringLiteral("fileName"));
    texts->addWidget(name);
    if (const QString dir = _item.directory(); !dir.isEmpty()) {
        auto *folder = makeLabel(dir, 11, QFont::Normal, t.mutedColor(), this);
        folder->setObjectName(QStringLiteral("directory"));
        folder->setFont(fixedPitchFont(folder->font()));
        texts->addWidget(folder);
    }
    // Needs both a failed operation and a message: a message on a successful record is not shown,
    // and a failure without one adds no line.
    if (!_item.success && _item.errorMessage) {
        auto *error = makeLabel(*_item.errorMessage, 11, QFont::Normal, t.errorColor(), this);
        error->setObjectName(QStringLiteral("errorMessage"));
        texts->addWidget(error);
    }
    // The Ignored policy lets a long name or path be cut by the row instead of widening it. Plain
    // text keeps QLabel from reading a name that holds tags as rich text.
    for (int i = 0; i < texts->count(); ++i) {
        if (auto *label = qobject_cast<QLabel *>(texts->itemAt(i)->widget())) {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setTextFormat(Qt::PlainText);
        }
    }
    // The stretch gives the spare width to this column, while the one at the right keeps to its
    // own size.
    row->addLayout(texts, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(2);
    auto *pill = makePill(_item.typeLabel(), 10, type, faded(type, 0.10), this);
    pill->setObjectName(QStringLiteral("typeLabel"));
    side->addWidget(pill, 0, Qt::AlignRight);
    if (const QString size = _item.fileSizeText(); !size.isEmpty()) {
        auto *sizeLabel = makeLabel(size, 10, QFont::Normal, t.mutedColor(), this);
        sizeLabel->setObjectName(QStringLiteral("fileSize"));
        side->addWidget(sizeLabel, 0, Qt::AlignRight);
    }
    auto *time = makeLabel(_item.relativeTime(), 10, QFont::Normal, t.mutedColor(), this);
    time->setObjectName(QStringLiteral("relativeTime"));
    side->addWidget(time, 0, Qt::AlignRight);
    row->addLayout(side);

    // Copies the path as recorded, with its own separators, not the normalised form that the
    // folder label shows.
    connect(this, &QAbstractButton::clicked, this,
            [this] { copyWithToast(this, _item.path, QStringLiteral("已复制路径")); });
}

QSize FileOperationTile::sizeHint() const
{
    // The button's own text and icon are not used; the child widgets hold the content, so the
    // layout decides the size.
    return layout()->sizeHint();
}

void FileOperationTile::paintEvent(QPaintEvent *)
{
    // At rest nothing is painted and the background of the list shows through.
    if (!underMouse() && !hasFocus())
        return;
    QPainter p(this);
    p.fillRect(rect(), DesktopLayoutTokens::current().surfaceSoftColor());
}

} // namespace tavrio
