/*
 * Lays out one space as a panel: a clickable header above a row of three buttons, whose labels,
 * looks and enabled states follow from the flags given at construction. Clicks are passed on as
 * signals without arguments, so a listener reads space() to learn which space is meant. The class
 * has no setter for those flags, so a change of either calls for a new card.
 */
#include "app/view/desktop/settings/space/pane/space_card.h"

#include "app/view/desktop/settings/space/pane/space_card_button.h"
#include "app/view/desktop/settings/space/pane/space_card_header.h"
#include "app/view/desktop/settings/space/pane/space_settings_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace paneTexts = space_settings_texts;

// A missing name and an empty one both give the fallback, so callers need not tell the two apart.
QString spaceDisplayName(const SpaceConfig &space)
{
    const QString name = space.name.value_or(QString());
    return name.isEmpty() ? paneTexts::kUnnamed : name;
}

namespace {

QWidget *cardBody()
{
    auto *body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    return body;
}

} // namespace

// The body is made first, since the SettingsPanel constructor takes it; the header and buttons
// below are then parented to child(), which owns them.
SpaceCard::SpaceCard(const SpaceConfig &space, bool current, bool hasSync, QWidget *parent)
    : SettingsPanel(cardBody(), {16, 14, 16, 14}, current, std::nullopt, parent), _space(space)
{
    auto *column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _header = new SpaceCardHeader(spaceDisplayName(space), space.storagePath.value_or(QString()), current, child());
    connect(_header, &QAbstractButton::clicked, this, &SpaceCard::detailRequested);
    column->addWidget(_header);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    using Look = SpaceCardButton::Look;
    if (hasSync) {
        _first = new SpaceCardButton(paneTexts::kImport, QStringLiteral("upload"), Look::outlined, child());
        // The import page always fills the current space.
        _first->setEnabled(current);
        if (!current)
            _first->setToolTip(paneTexts::kImportCurrentOnly);
        connect(_first, &QAbstractButton::clicked, this, &SpaceCard::importRequested);
    } else {
        _first = new SpaceCardButton(paneTexts::kConfigureSync, QStringLiteral("cloud_sync"), Look::accentOutlined,
                                     child());
        connect(_first, &QAbstractButton::clicked, this, &SpaceCard::configureSyncRequested);
    }
    _switch = new SpaceCardButton(current ? paneTexts::kCurrentSpace : paneTexts::kSwitch, QStringLiteral("swap_horiz"),
                                  current ? Look::mutedFilled : Look::accentFilled, child());
    // The current space can be neither switched to nor deleted from its card, so another must be
    // made current before it can go.
    _switch->setEnabled(!current);
    connect(_switch, &QAbstractButton::clicked, this, &SpaceCard::switchRequested);
    _delete = new SpaceCardButton(paneTexts::kDelete, QStringLiteral("delete"), Look::errorOutlined, child());
    _delete->setEnabled(!current);
    connect(_delete, &QAbstractButton::clicked, this, &SpaceCard::deleteRequested);
    for (SpaceCardButton *button : {_first, _switch, _delete})
        row->addWidget(button, 1);
    column->addLayout(row);
}

} // namespace tavrio
