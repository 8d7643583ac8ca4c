/*
 * Builds the server settings of a SpaceWizardCore as widgets, in two variants. configurable
 * returns an editor whose fields write each edit back into the core, and readOnly returns a card
 * whose rows pass the real value to a copy handler. Both pick their content by the selected server
 * type and return null when no branch matches it. The widgets come back without a parent, so the
 * caller has to place or delete them. They show the core's values as they were at the time of the
 * call, and the editors keep a reference to the core, which must outlive them.
 */
#include "app/view/desktop/settings/space/dialogs/server_config_forms.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/dialogs/read_only_config_card.h"
#include "app/view/desktop/settings/space/dialogs/server_config_texts.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio::ServerConfigForms {

namespace serverTexts = server_config_texts;

namespace {

// Makes one input that starts with the given text and sends each edit through set into the core's
// fields; typing in the bucket field, for instance, runs the setter that assigns s3Bucket.
WizardTextField *field(SpaceWizardCore &core, const QString &label, const QString &hint, const QString &glyph,
                       const QString &text, std::function<void(SpaceServerFields &, const QString &)> set,
                       bool obscured = false, Qt::InputMethodHints hints = Qt::ImhNone)
{
    auto *f = new WizardTextField({label, hint, glyph, obscured, hints}, text);
    // The setter is captured by value because the parameter ends with this function, the core by
    // reference because the edit must reach the real object. With f as the context, the connection
    // ends when the field is deleted.
    QObject::connect(f, &WizardTextField::textEdited, f, [&core, set](const QString &value) {
        core.editFields([&](SpaceServerFields &fields) { set(fields, value); });
    });
    return f;
}

// Stacks the parts from top to bottom in the order given. Adding them to the layout makes them
// children of the box, so deleting the box deletes them too.
QWidget *columnOf(const std::vector<QWidget *> &parts)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget *part : parts)
        column->addWidget(part);
    return box;
}

QLabel *tinted(const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setFont(font);
    // palette() gives read-only access, so a copy is changed and set back. Only WindowText
    // differs, the role a QLabel draws its text with.
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// A rounded tinted box around one row.
class TintBox final : public QWidget
{
public:
    TintBox(QColor fill, QColor outline) : _fill(fill), _outline(outline) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget and on whole pixels. In a box 100 wide the path runs from 0.5 to 99.5, and
        // the side lines cover 0 to 1 and 99 to 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, _fill);
        // Drawn after the fill, which would otherwise cover the inner half of the line.
        p.strokePath(shape, QPen(_outline, 1));
    }

private:
    QColor _fill;
    QColor _outline;
};

// Offers nothing to edit: a signed-out user gets an amber notice, a signed-in one the account that
// will be used. The account is read once, so a later sign-in shows only when the form is built
// again.
QWidget *officialForm(const SpaceWizardCore &core)
{
    const auto &t = DesktopLayoutTokens::current();
    const OfficialAccount account = core.officialAccount();
    if (!account.signedIn) {
        QColor fill = t.amberColor();
        fill.setAlphaF(0.12);
        // Fetched a second time because setAlphaF changes the colour in place, and fill and
        // outline need different strengths.
        QColor outline = t.amberColor();
        outline.setAlphaF(0.45);
        auto *box = new TintBox(fill, outline);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 12, 14, 12);
        row->addWidget(WizardGlyph::label(QStringLiteral("info"), 20, t.amberColor()));
        // The stretch of 1 gives the text all the spare width, while the icon keeps its own size.
        row->addWidget(tinted(serverTexts::kOfficialNeedsLogin, t.font(13), t.amberColor()), 1);
        return box;
    }
    auto *box = new TintBox(t.primarySoft(0.08), t.primarySoft(0.25));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(WizardGlyph::label(QStringLiteral("account_circle"), 28, t.primaryColor()));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(tinted(serverTexts::kCurrentAccount, t.font(12), t.mutedColor()));
    const QString email = account.email.value_or(QString());
    const QString name = account.userName.value_or(QString());
    // Prefers the name, then the email, then kUnknown. A name without an email gives this single
    // line, and with both empty kUnknown stands alone.
    column->addWidget(tinted(!name.isEmpty()    ? name
                             : !email.isEmpty() ? email
                                                : serverTexts::kUnknown,
                             t.font(15, QFont::DemiBold), t.textColor()));
    if (!email.isEmpty())
        column->addWidget(tinted(email, t.font(12), t.mutedColor()));
    // Takes the spare width, which pushes the check mark to the right edge.
    row->addLayout(column, 1);
    row->addWidget(WizardGlyph::label(QStringLiteral("check_circle"), 22, t.primaryColor()));
    return box;
}

} // namespace

// An empty secret stays empty, so the row shows that nothing is stored. Any other gives the same
// fixed text: a secret of 1 character and one of 20 look alike, and the length is not shown.
QString mask(const QString &secret)
{
    return secret.isEmpty() ? QString() : serverTexts::kMask;
}

QWidget *configurable(SpaceWizardCore &core)
{
    const std::optional<QString> type = core.selectedServerType();
    const SpaceServerFields &f = core.fields();
    // An empty optional equals none of the types, so no selection falls through every branch to
    // the null at the end.
    if (type == SpaceServerType::official)
        return officialForm(core);
    if (type == SpaceServerType::privateServer) {
        // The trailing true on the password field is the obscured flag; the two fields before it
        // pass false only to reach the keyboard hint that follows.
        return columnOf({
            field(
                core, serverTexts::kServerAddress, serverTexts::kPrivateHint, QStringLiteral("dns"), f.privateUrl,
                [](SpaceServerFields &x, const QString &v) { x.privateUrl = v; }, false, Qt::ImhUrlCharactersOnly),
            field(
                core, serverTexts::kEmail, serverTexts::kEmailHint, QStringLiteral("email"), f.privateEmail,
                [](SpaceServerFields &x, const QString &v) { x.privateEmail = v; }, false, Qt::ImhEmailCharactersOnly),
            field(
                core, serverTexts::kPassword, serverTexts::kPasswordHint, QStringLiteral("lock"), f.privatePassword,
                [](SpaceServerFields &x, const QString &v) { x.privatePassword = v; }, true),
        });
    }
    if (type == SpaceServerType::s3) {
        const auto &t = DesktopLayoutTokens::current();
        auto *kind = new QWidget;
        auto *kindColumn = new QVBoxLayout(kind);
        kindColumn->setContentsMargins(0, 0, 0, 0);
        kindColumn->setSpacing(8);
        kindColumn->addWidget(tinted(serverTexts::kStorageKind, t.font(13, QFont::DemiBold), t.textColor()));
        // The position of a segment is its meaning: 0 is S3 and 1 is MinIO. The start index here
        // and the handler below both rely on it, so reordering the segments means changing both. A
        // stored minio starts at 1, any other subtype at 0.
        auto *choice = new WizardSegmentedChoice({{serverTexts::kS3Segment, QStringLiteral("cloud")},
                                                  {serverTexts::kMinioSegment, QStringLiteral("storage")}},
                                                 f.s3SubType == SpaceServerType::minio ? 1 : 0);
        // MinIO is a subtype only: the selected server type remains s3, and the same fields below
        // serve both.
        QObject::connect(choice, &WizardSegmentedChoice::chosen, choice, [&core](int index) {
            core.setS3SubType(index == 1 ? SpaceServerType::minio : SpaceServerType::s3);
        });
        kindColumn->addWidget(choice);
        return columnOf({
            kind,
            field(
                core, serverTexts::kEndpoint, serverTexts::kEndpointHint, QStringLiteral("link"), f.s3Endpoint,
                [](SpaceServerFields &x, const QString &v) { x.s3Endpoint = v; }, false, Qt::ImhUrlCharactersOnly),
            field(core, serverTexts::kAccessKey, serverTexts::kAccessKeyHint, QStringLiteral("vpn_key"), f.s3AccessKey,
                  [](SpaceServerFields &x, const QString &v) { x.s3AccessKey = v; }),
            field(
                core, serverTexts::kSecretKey, serverTexts::kSecretKeyHint, QStringLiteral("lock"), f.s3SecretKey,
                [](SpaceServerFields &x, const QString &v) { x.s3SecretKey = v; }, true),
            field(core, serverTexts::kBucket, serverTexts::kBucketHint, QStringLiteral("folder"), f.s3Bucket,
                  [](SpaceServerFields &x, const QString &v) { x.s3Bucket = v; }),
            field(core, serverTexts::kRegion, serverTexts::kRegionHint, QStringLiteral("location_on"), f.s3Region,
                  [](SpaceServerFields &x, const QString &v) { x.s3Region = v; }),
        });
    }
    if (type == SpaceServerType::webdav) {
        return columnOf({
            field(
                core, serverTexts::kServerAddress, serverTexts::kWebdavHint, QStringLiteral("link"), f.webdavUrl,
                [](SpaceServerFields &x, const QString &v) { x.webdavUrl = v; }, false, Qt::ImhUrlCharactersOnly),
            field(core, serverTexts::kUsername, serverTexts::kUsernameHint, QStringLiteral("person"), f.webdavUsername,
                  [](SpaceServerFields &x, const QString &v) { x.webdavUsername = v; }),
            field(
                core, serverTexts::kPassword, serverTexts::kPasswordHint, QStringLiteral("lock"), f.webdavPassword,
                [](SpaceServerFields &x, const QString &v) { x.webdavPassword = v; }, true),
        });
    }
    // Reached with no type or an unknown one; the caller has to test for null before adding the
    // result to a layout.
    return nullptr;
}

ReadOnlyConfigCard *readOnly(const SpaceWizardCore &core, const CopyHandler &onCopy)
{
    const std::optional<QString> type = core.selectedServerType();
    const SpaceServerFields &f = core.fields();
    // The row helper captures this variable by reference and dereferences it, so each branch must
    // create its card before its first row.
    ReadOnlyConfigCard *card = nullptr;
    // Each row copies the real value; a masked one keeps its mask on screen.
    const auto row = [&](const QString &glyph, const QString &label, const QString &value, bool secret = false) {
        ReadOnlyConfigRow *r = card->addRow(glyph, label, secret ? mask(value) : value, value);
        // The connection keeps its own copy of the handler, so onCopy need not outlive this call,
        // and the copy goes away with the row.
        QObject::connect(r, &ReadOnlyConfigRow::copyRequested, r, onCopy);
    };
    if (type == SpaceServerType::official) {
        card = new ReadOnlyConfigCard(QStringLiteral("cloud"), serverTexts::kOfficialCard);
        // The value is a fixed status text, not one of the core's fields, and copying the row
        // yields that text.
        row(QStringLiteral("check_circle"), serverTexts::kStatusLabel, serverTexts::kOfficialEnabled);
    } else if (type == SpaceServerType::privateServer) {
        card = new ReadOnlyConfigCard(QStringLiteral("business"), serverTexts::kPrivateCard);
        row(QStringLiteral("dns"), serverTexts::kServerAddress, f.privateUrl);
        row(QStringLiteral("email"), serverTexts::kEmail, f.privateEmail);
        row(QStringLiteral("lock"), serverTexts::kPassword, f.privatePassword, true);
    } else if (type == SpaceServerType::s3) {
        // Serves MinIO as well; the subtype is not read here, so both get the same title and rows.
        card = new ReadOnlyConfigCard(QStringLiteral("cloud_queue"), serverTexts::kS3Card);
        row(QStringLiteral("link"), serverTexts::kEndpoint, f.s3Endpoint);
        row(QStringLiteral("vpn_key"), serverTexts::kAccessKey, f.s3AccessKey);
        row(QStringLiteral("lock"), serverTexts::kSecretKey, f.s3SecretKey, true);
        row(QStringLiteral("folder"), serverTexts::kBucket, f.s3Bucket);
        row(QStringLiteral("location_on"), serverTexts::kRegionRow, f.s3Region);
    } else if (type == SpaceServerType::webdav) {
        card = new ReadOnlyConfigCard(QStringLiteral("cloud_sync"), serverTexts::kWebdavCard);
        row(QStringLiteral("link"), serverTexts::kServerAddress, f.webdavUrl);
        row(QStringLiteral("person"), serverTexts::kUsername, f.webdavUsername);
        row(QStringLiteral("lock"), serverTexts::kPassword, f.webdavPassword, true);
    }
    // Still null when no type is selected, as before a record has been loaded, or when the type is
    // unknown.
    return card;
}

} // namespace tavrio::ServerConfigForms
