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

namespace texts = server_config_texts;

namespace {

WizardTextField *field(SpaceWizardCore &core, const QString &label, const QString &hint, const QString &glyph,
                       const QString &text, std::function<void(SpaceServerFields &, const QString &)> set,
                       bool obscured = false, Qt::InputMethodHints hints = Qt::ImhNone)
{
    auto *f = new WizardTextField({label, hint, glyph, obscured, hints}, text);
    QObject::connect(f, &WizardTextField::textEdited, f, [&core, set](const QString &value) {
        core.editFields([&](SpaceServerFields &fields) { set(fields, value); });
    });
    return f;
}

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
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, _fill);
        p.strokePath(shape, QPen(_outline, 1));
    }

private:
    QColor _fill;
    QColor _outline;
};

QWidget *officialForm(const SpaceWizardCore &core)
{
    const auto &t = DesktopLayoutTokens::current();
    const OfficialAccount account = core.officialAccount();
    if (!account.signedIn) {
        QColor fill = t.amberColor();
        fill.setAlphaF(0.12);
        QColor outline = t.amberColor();
        outline.setAlphaF(0.45);
        auto *box = new TintBox(fill, outline);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 12, 14, 12);
        row->addWidget(WizardGlyph::label(QStringLiteral("info"), 20, t.amberColor()));
        row->addWidget(tinted(texts::kOfficialNeedsLogin, t.font(13), t.amberColor()), 1);
        return box;
    }
    auto *box = new TintBox(t.primarySoft(0.08), t.primarySoft(0.25));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(WizardGlyph::label(QStringLiteral("account_circle"), 28, t.primaryColor()));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(tinted(texts::kCurrentAccount, t.font(12), t.mutedColor()));
    const QString email = account.email.value_or(QString());
    const QString name = account.userName.value_or(QString());
    column->addWidget(tinted(!name.isEmpty() ? name : !email.isEmpty() ? email : texts::kUnknown,
                             t.font(15, QFont::DemiBold), t.textColor()));
    if (!email.isEmpty())
        column->addWidget(tinted(email, t.font(12), t.mutedColor()));
    row->addLayout(column, 1);
    row->addWidget(WizardGlyph::label(QStringLiteral("check_circle"), 22, t.primaryColor()));
    return box;
}

} // namespace

QString mask(const QString &secret)
{
    return secret.isEmpty() ? QString() : texts::kMask;
}

QWidget *configurable(SpaceWizardCore &core)
{
    const std::optional<QString> type = core.selectedServerType();
    const SpaceServerFields &f = core.fields();
    if (type == SpaceServerType::official)
        return officialForm(core);
    if (type == SpaceServerType::privateServer) {
        return columnOf({
            field(core, texts::kServerAddress, texts::kPrivateHint, QStringLiteral("dns"), f.privateUrl,
                  [](SpaceServerFields &x, const QString &v) { x.privateUrl = v; }, false, Qt::ImhUrlCharactersOnly),
            field(core, texts::kEmail, texts::kEmailHint, QStringLiteral("email"), f.privateEmail,
                  [](SpaceServerFields &x, const QString &v) { x.privateEmail = v; }, false, Qt::ImhEmailCharactersOnly),
            field(core, texts::kPassword, texts::kPasswordHint, QStringLiteral("lock"), f.privatePassword,
                  [](SpaceServerFields &x, const QString &v) { x.privatePassword = v; }, true),
        });
    }
    if (type == SpaceServerType::s3) {
        const auto &t = DesktopLayoutTokens::current();
        auto *kind = new QWidget;
        auto *kindColumn = new QVBoxLayout(kind);
        kindColumn->setContentsMargins(0, 0, 0, 0);
        kindColumn->setSpacing(8);
        kindColumn->addWidget(tinted(texts::kStorageKind, t.font(13, QFont::DemiBold), t.textColor()));
        auto *choice = new WizardSegmentedChoice(
            {{texts::kS3Segment, QStringLiteral("cloud")}, {texts::kMinioSegment, QStringLiteral("storage")}},
            f.s3SubType == SpaceServerType::minio ? 1 : 0);
        QObject::connect(choice, &WizardSegmentedChoice::chosen, choice, [&core](int index) {
            core.setS3SubType(index == 1 ? SpaceServerType::minio : SpaceServerType::s3);
        });
        kindColumn->addWidget(choice);
        return columnOf({
            kind,
            field(core, texts::kEndpoint, texts::kEndpointHint, QStringLiteral("link"), f.s3Endpoint,
                  [](SpaceServerFields &x, const QString &v) { x.s3Endpoint = v; }, false, Qt::ImhUrlCharactersOnly),
            field(core, texts::kAccessKey, texts::kAccessKeyHint, QStringLiteral("vpn_key"), f.s3AccessKey,
                  [](SpaceServerFields &x, const QString &v) { x.s3AccessKey = v; }),
            field(core, texts::kSecretKey, texts::kSecretKeyHint, QStringLiteral("lock"), f.s3SecretKey,
                  [](SpaceServerFields &x, const QString &v) { x.s3SecretKey = v; }, true),
            field(core, texts::kBucket, texts::kBucketHint, QStringLiteral("folder"), f.s3Bucket,
                  [](SpaceServerFields &x, const QString &v) { x.s3Bucket = v; }),
            field(core, texts::kRegion, texts::kRegionHint, QStringLiteral("location_on"), f.s3Region,
                  [](SpaceServerFields &x, const QString &v) { x.s3Region = v; }),
        });
    }
    if (type == SpaceServerType::webdav) {
        return columnOf({
            field(core, texts::kServerAddress, texts::kWebdavHint, QStringLiteral("link"), f.webdavUrl,
                  [](SpaceServerFields &x, const QString &v) { x.webdavUrl = v; }, false, Qt::ImhUrlCharactersOnly),
            field(core, texts::kUsername, texts::kUsernameHint, QStringLiteral("person"), f.webdavUsername,
                  [](SpaceServerFields &x, const QString &v) { x.webdavUsername = v; }),
            field(core, texts::kPassword, texts::kPasswordHint, QStringLiteral("lock"), f.webdavPassword,
                  [](SpaceServerFields &x, const QString &v) { x.webdavPassword = v; }, true),
        });
    }
    return nullptr;
}

ReadOnlyConfigCard *readOnly(const SpaceWizardCore &core, const CopyHandler &onCopy)
{
    const std::optional<QString> type = core.selectedServerType();
    const SpaceServerFields &f = core.fields();
    ReadOnlyConfigCard *card = nullptr;
    // Each row copies the real value; a masked one keeps its mask on screen.
    const auto row = [&](const QString &glyph, const QString &label, const QString &value, bool secret = false) {
        ReadOnlyConfigRow *r = card->addRow(glyph, label, secret ? mask(value) : value, value);
        QObject::connect(r, &ReadOnlyConfigRow::copyRequested, r, onCopy);
    };
    if (type == SpaceServerType::official) {
        card = new ReadOnlyConfigCard(QStringLiteral("cloud"), texts::kOfficialCard);
        row(QStringLiteral("check_circle"), texts::kStatusLabel, texts::kOfficialEnabled);
    } else if (type == SpaceServerType::privateServer) {
        card = new ReadOnlyConfigCard(QStringLiteral("business"), texts::kPrivateCard);
        row(QStringLiteral("dns"), texts::kServerAddress, f.privateUrl);
        row(QStringLiteral("email"), texts::kEmail, f.privateEmail);
        row(QStringLiteral("lock"), texts::kPassword, f.privatePassword, true);
    } else if (type == SpaceServerType::s3) {
        card = new ReadOnlyConfigCard(QStringLiteral("cloud_queue"), texts::kS3Card);
        row(QStringLiteral("link"), texts::kEndpoint, f.s3Endpoint);
        row(QStringLiteral("vpn_key"), texts::kAccessKey, f.s3AccessKey);
        row(QStringLiteral("lock"), texts::kSecretKey, f.s3SecretKey, true);
        row(QStringLiteral("folder"), texts::kBucket, f.s3Bucket);
        row(QStringLiteral("location_on"), texts::kRegionRow, f.s3Region);
    } else if (type == SpaceServerType::webdav) {
        card = new ReadOnlyConfigCard(QStringLiteral("cloud_sync"), texts::kWebdavCard);
        row(QStringLiteral("link"), texts::kServerAddress, f.webdavUrl);
        row(QStringLiteral("person"), texts::kUsername, f.webdavUsername);
        row(QStringLiteral("lock"), texts::kPassword, f.webdavPassword, true);
    }
    return card;
}

} // namespace tavrio::ServerConfigForms
