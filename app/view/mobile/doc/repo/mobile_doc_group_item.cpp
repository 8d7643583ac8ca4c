/*
 * Builds one folder row: a card with an icon tile, title, optional description, creation time and
 * document count, in a normal or a sorting form chosen at construction. Normally a tap on the card
 * asks to open the folder and a button asks for its menu; while sorting, the card gets no tap
 * action and the row takes focus for the move keys instead. content() fills the card from the
 * group the constructor has stored. The item carries out none of these requests itself, but
 * reports them by signals.
 */
#include "app/view/mobile/doc/repo/mobile_doc_group_item.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/doc/mobile_doc_meta_row.h"
#include "app/view/mobile/doc/repo/mobile_doc_glyph.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_texts.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileDocRepositoryTexts;

namespace {

// The folder colour: tertiary, or secondary where a scheme has no tertiary.
QColor folderColour()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    const QColor tertiary = toQColor(s.tertiary);
    // Alpha is tested as well, because a fully transparent colour is still valid to QColor but
    // would draw nothing.
    return tertiary.isValid() && tertiary.alpha() > 0 ? tertiary : toQColor(s.secondary);
}

QColor sortingFill()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    return MobileKitStyle::withOpacity(toQColor(s.tertiaryContainer), s.dark ? 0.18 : 0.28);
}

} // namespace

// The group is moved into its member first, as shownTitle() and content() read it from there. The
// count is not kept; it goes straight into the label text.
MobileDocGroupItem::MobileDocGroupItem(cloud_client::DuvuZirGroup group, int docCount, bool sorting, QWidget *parent)
    : QWidget(parent), _group(std::move(group)), _sorting(sorting)
{
    setObjectName(QStringLiteral("mobileDocGroupItem"));
    auto *layout = new QVBoxLayout(this);
    // 8 pixels below every folder.
    layout->setContentsMargins(0, 0, 0, 8);
    MobileSurfaceCard::Options options;
    options.padding = {12, 12, 8, 12};
    options.accessibleName = shownTitle();
    // The sorting form takes keyboard focus itself, since keyPressEvent() needs it, and carries
    // its own accessible name for that.
    if (_sorting) {
        options.color = MobileRole(sortingFill());
        options.borderColor = MobileRole(MobileKitStyle::withOpacity(folderColour(), 0.28));
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(shownTitle());
    } else {
        options.onTap = [this] { Q_EMIT openRequested(); };
        options.color = MobileRole(&MobileKitStyle::surface);
        options.borderColor = MobileRole(toQColor(AppTheme::current().scheme.outline));
    }
    _card = new MobileSurfaceCard(content(docCount), options);
    layout->addWidget(_card);
}

// A missing title and an empty one both give the placeholder, for the label and the accessible
// name alike.
QString MobileDocGroupItem::shownTitle() const
{
    const QString title = _group.title.value_or(QString());
    return title.isEmpty() ? T::kUntitledFolder : title;
}

QWidget *MobileDocGroupItem::content(int docCount)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QColor colour = folderColour();
    auto *tile = new MobileIconBox(
        {QStringLiteral("folder"), MobileRole(colour), MobileRole(MobileKitStyle::withOpacity(colour, 0.15)), 34, 20});
    // Lets a tap on the tile reach the card beneath. The title, description and count do the same,
    // while the time keeps its own clicks.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(tile, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *title = new MobileText(shownTitle(), MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface,
                                 1);
    title->setObjectName(QStringLiteral("groupTitle"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    middle->addWidget(title);
    const QString description = _group.description.value_or(QString());
    if (!description.isEmpty()) {
        auto *about = new MobileText(description, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 2);
        about->setObjectName(QStringLiteral("groupDescription"));
        about->setAttribute(Qt::WA_TransparentForMouseEvents);
        middle->addWidget(about);
    }
    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    // A group without a creation time gets an empty string, and the time row is then created but
    // hidden, so _time is set in either case.
    const QString time = _group.createTime
                             ? ZoltDateUtils::getDateTimeString(QDateTime::fromMSecsSinceEpoch(_group.createTime->ms()))
                             : QString();
    _time = new MobileDocMetaRow(QString(), time);
    _time->setObjectName(QStringLiteral("groupTime"));
    // Not yet in a layout: shown now it would flash as a window of its own
    // and take the keyboard from the page.
    if (time.isEmpty())
        _time->hide();
    // The time keeps its full width; the count after it gives way first.
    _time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The 2 extra pixels hold timeRect(), one wider than the hint, and the focus frame one beyond
    // that. A time text of 90 gives a hint of 108, a rectangle of 109 and a widget of 110.
    _time->setFixedWidth(_time->sizeHint().width() + 2);
    connect(_time, &QAbstractButton::clicked, this, &MobileDocGroupItem::dateTapped);
    meta->addWidget(_time);
    meta->addSpacing(8);
    meta->addWidget(new MobileDocGlyph(QStringLiteral("description"), 13, &MobileKitStyle::onSurfaceVariant));
    auto *count = new MobileText(QString::number(docCount) + T::kDocsSuffix, MobileKitStyle::font(12),
                                 &MobileKitStyle::onSurfaceVariant, 1);
    count->setObjectName(QStringLiteral("groupDocCount"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    meta->addWidget(count);
    meta->addStretch(1);
    middle->addLayout(meta);
    row->addLayout(middle, 1);

    // Just one of the two trailing widgets is built: the drag handle while sorting, the menu
    // button otherwise.
    if (_sorting) {
        _handle = new MobileDocGlyph(QStringLiteral("drag_handle"), 22, &MobileKitStyle::onSurfaceVariant);
        _handle->setObjectName(QStringLiteral("groupDragHandle"));
        _handle->setAccessibleName(T::kDragHandle);
        row->addWidget(_handle, 0, Qt::AlignVCenter);
    } else {
        _more = new MobileIconButton(QStringLiteral("more_horiz"), T::kFolderMore);
        _more->setFixedSize(34, 34);
        connect(_more, &QAbstractButton::clicked, this, &MobileDocGroupItem::menuRequested);
        row->addWidget(_more, 0, Qt::AlignTop);
    }
    return box;
}

// Ctrl with Up or Down moves the folder by keyboard, and just in the sorting form. Other keys go
// on to QWidget, which ignores those it does not use, so the parent can handle them.
void MobileDocGroupItem::keyPressEvent(QKeyEvent *event)
{
    if (_sorting && event->modifiers().testFlag(Qt::ControlModifier)
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // The step is relative: -1 is one place up, 1 one place down. The row does not know its
        // position, so the ends of the list are for the receiver to check.
        Q_EMIT moveRequested(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
