#include "app/widgets/app/placeholder_page.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The label has no parent until the caller adds it to a layout that is installed on a widget.
QLabel *line(const QString &text, int pixels, QFont::Weight weight, const QColor &colour)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Lists and maps are summarised rather than printed, since toString() gives an empty string for
// them: a list of three reads "[3 项]" and an empty one "[0 项]". Invalid and null values become a
// dash.
QString describe(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return QStringLiteral("[%1 项]").arg(value.toList().size());
    if (value.typeId() == QMetaType::QVariantMap)
        return QStringLiteral("{…}");
    if (!value.isValid() || value.isNull())
        return QStringLiteral("—");
    return value.toString();
}

QString factsText(const RouteInputs &inputs)
{
    QStringList facts;
    // An id of 7 becomes "id: 7"; with no inputs the result is empty, which callers use to hide
    // the label.
    for (auto it = inputs.inputs.cbegin(); it != inputs.inputs.cend(); ++it)
        facts << it.key() + QStringLiteral(": ") + describe(it.value());
    return facts.join(QStringLiteral("   "));
}

QWidget *body(const QString &title, const QString &pattern, const QString &pageName, const RouteInputs &inputs)
{
    const auto &tokens = DesktopLayoutTokens::current();
    // Returned without a parent; the caller must place it in a layout or frame that takes it over.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    // This stretch and the equal one at the end keep the column centred vertically.
    column->addStretch(1);
    auto *icon = line(QStringLiteral("construction"), 44, QFont::Normal, tokens.neutralFaintColor());
    // Material Icons draws the word "construction" as a single glyph through a ligature, so this
    // font must replace the one line() set, or the word itself would appear.
    QFont iconFont(QStringLiteral("Material Icons"));
    iconFont.setPixelSize(44);
    icon->setFont(iconFont);
    // A picture only: its glyph's ligature is no text to read out or select.
    icon->setTextInteractionFlags(Qt::NoTextInteraction);
    icon->setAccessibleName(title);
    column->addWidget(icon);
    column->addSpacing(8);
    column->addWidget(line(title, 16, QFont::DemiBold, tokens.neutralTextColor()));
    column->addWidget(line(pattern, 13, QFont::Medium, tokens.primaryStrongColor()));
    // notFound() has no page name to give, so the row is left out.
    if (!pageName.isEmpty())
        column->addWidget(line(pageName, 12, QFont::Normal, tokens.neutralMutedColor()));
    auto *facts = line(factsText(inputs), 12, QFont::Normal, tokens.neutralMutedColor());
    facts->setObjectName(QStringLiteral("placeholderFacts"));
    // Hidden rather than omitted, so that update() can fill and show it on a later visit that
    // brings inputs.
    facts->setVisible(!facts->text().isEmpty());
    column->addWidget(facts);
    column->addStretch(1);
    box->setObjectName(QStringLiteral("placeholderBody"));
    return box;
}

} // namespace

PlaceholderPage::PlaceholderPage(const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry,
                                 QWidget *parent)
    : QWidget(parent), _pageName(entry.pageName), _pattern(entry.pattern.text()), _inputs(inputs),
      _location(state.location)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *content = body(kNotReady, _pattern, _pageName, inputs);
    // Mobile paths get the bare column, without title bar or status bar.
    if (state.path.startsWith(QLatin1String("/mobile"))) {
        layout->addWidget(content);
        return;
    }
    layout->addWidget(framed(content, state.path, entry.frameTitle, this));
}

QWidget *PlaceholderPage::framed(QWidget *content, const QString &path, const QString &title, QWidget *parent)
{
    ZoltAppBar::Options bar;
    if (!title.isEmpty())
        bar.title = title;
    bar.path = path;
    // The account routes drop the history buttons: their bar keeps a way back.
    if (ZoltAppBar::isAuthPath(path))
        bar.backRoute = QStringLiteral("/");
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = content;
    // The page's title names it in the status bar too, instead of the product name.
    if (!title.isEmpty())
        frame.breadcrumbTrail = QStringList{title};
    return new DesktopPageWrapper(frame, parent);
}

void PlaceholderPage::update(const RouteState &state, const RouteInputs &inputs)
{
    // Only the inputs and location change; the title, pattern and page name stay as they were
    // built.
    _inputs = inputs;
    _location = state.location;
    // findChild searches all levels, so the label is found whether or not the desktop frame
    // surrounds it.
    if (auto *facts = findChild<QLabel *>(QStringLiteral("placeholderFacts"))) {
        facts->setText(factsText(inputs));
        facts->setVisible(!facts->text().isEmpty());
    }
}

QWidget *PlaceholderPage::notFound(const QString &location, QWidget *parent)
{
    // A plain widget, because a location that matches no route has no RouteEntry to build a
    // PlaceholderPage from.
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("notFoundPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The location takes the pattern's place on the page, and the empty inputs leave the facts
    // label hidden.
    QWidget *content = body(kNotFound, location, {}, {});
    const QString path = RouteState::fromLocation(location, {}).path;
    if (path.startsWith(QLatin1String("/mobile"))) {
        layout->addWidget(content);
        return page;
    }
    // The window is frameless: without the title bar it could be neither moved nor closed.
    layout->addWidget(framed(content, path, {}, page));
    return page;
}

} // namespace tavrio
