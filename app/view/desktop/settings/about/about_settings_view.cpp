#include "app/view/desktop/settings/about/about_settings_view.h"

#include "app/service/version/app_version_service.h"
#include "app/view/desktop/settings/about/about_settings_controller.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

// The error-coloured dot on the check button's corner while an update is known.
class AboutUpdateDot final : public QWidget
{
public:
    explicit AboutUpdateDot(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(settings_paint::tokens().errorColor());
        p.drawEllipse(rect());
    }
};

// Two thirds for the texts, one third for the control at the end.
SettingsPanel *aboutPanel(SettingsTextPair *texts, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(texts, 2);
    auto *end = new QWidget;
    auto *endLayout = new QHBoxLayout(end);
    endLayout->setContentsMargins(0, 0, 0, 0);
    endLayout->setSpacing(Space::md);
    endLayout->addStretch(1);
    endLayout->addWidget(control);
    layout->addWidget(end, 1);
    return new SettingsPanel(row);
}

QPushButton *outlinedButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("tavrioVariant", "outlined");
    return button;
}

} // namespace

AboutSettingsView::AboutSettingsView(AboutSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    initialize();
}

AboutSettingsController *AboutSettingsView::controller() const
{
    return static_cast<AboutSettingsController *>(paneController());
}

void AboutSettingsView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    column->addWidget(new TavrioLogo(48), 0, Qt::AlignHCenter);
    column->addSpacing(Space::md);

    auto *version = new QWidget;
    auto *versionText = new SettingsTextPair(
        {QStringLiteral("v") + QString::fromLatin1(AppVersionService::kCurrentVersion),
         {},
         13,
         12,
         true,
         Qt::AlignRight});
    auto *versionLayout = new QHBoxLayout(version);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->addWidget(versionText, 0, Qt::AlignVCenter);
    column->addWidget(aboutPanel(new SettingsTextPair({Texts::version, Texts::versionDescription}), version));

    auto *updateControl = new QWidget;
    auto *updateLayout = new QHBoxLayout(updateControl);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    updateLayout->setSpacing(Space::md);
    _spinner = new ProgressRing;
    _spinner->setFixedSize(18, 18);
    updateLayout->addWidget(_spinner);
    _check = outlinedButton(Texts::update);
    connect(_check, &QPushButton::clicked, this, [this] { controller()->checkUpdate(); });
    updateLayout->addWidget(_check);
    _dot = new AboutUpdateDot(_check);
    _updateTexts = new SettingsTextPair({Texts::update, Texts::updateIdle});
    column->addWidget(aboutPanel(_updateTexts, updateControl));

    _website = outlinedButton(Texts::visit);
    connect(_website, &QPushButton::clicked, this, [this] { controller()->openOfficialWebsite(); });
    column->addWidget(aboutPanel(new SettingsTextPair({Texts::website, Texts::websiteDescription}), _website));
    column->addStretch(1);
    refresh();
}

void AboutSettingsView::refresh()
{
    const bool update = controller()->hasUpdate();
    const auto latest = controller()->latestVersion();
    const auto &note = controller()->checkNote();
    _updateTexts->setDescription(update ? Texts::updateFound + (latest ? latest->versionCode : QString())
                                 : note ? *note
                                        : Texts::updateIdle);
    const bool checking = controller()->isChecking();
    _spinner->setVisible(checking);
    // Disabled, the button passes the keys on to the next control, the
    // window's 关闭 among them: they come back to it once the check ends.
    if (checking && _check->hasFocus())
        _keysOnCheck = true;
    _check->setEnabled(!checking);
    if (!checking && std::exchange(_keysOnCheck, false))
        _check->setFocus(Qt::OtherFocusReason);
    _dot->setVisible(update);
    _dot->move(_check->sizeHint().width() - _dot->width() - 2, 2);
}

} // namespace tavrio
