#include "app/view/desktop/settings/lan/lan_client_list.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *tinted(const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setAccessibleName(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The `computer` glyph before a client's line.
class ClientGlyph final : public QWidget
{
public:
    ClientGlyph() { setFixedSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        desktop_kit::drawGlyph(p, rect(), QStringLiteral("computer"), kSize, settings_paint::tokens().mutedColor());
    }

private:
    static constexpr int kSize = 16;
};

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

LanClientList::LanClientList(QWidget *parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(6);
    setClients({});
}

QString LanClientList::lineOf(const agent::LanClient &client)
{
    const QString name = orEmpty(client.name).isEmpty() ? client.id.left(8) : *client.name;
    const QString ip = orEmpty(client.ip).isEmpty() ? QStringLiteral("...") : *client.ip;
    return name + QStringLiteral(" · ") + ip;
}

std::pair<QString, bool> LanClientList::tagOf(const agent::LanClient &client)
{
    if (!orEmpty(client.topic).isEmpty())
        return {*client.topic, true};
    return {orEmpty(client.deviceId), false};
}

void LanClientList::setClients(const std::vector<agent::LanClient> &clients)
{
    while (QLayoutItem *item = _column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide(); // gone now, not at the next turn of the loop
            w->deleteLater();
        }
        delete item;
    }
    _lines.clear();
    const auto &t = settings_paint::tokens();
    if (clients.empty()) {
        _column->addWidget(tinted(kEmpty, t.faintColor()), 0, Qt::AlignRight);
        return;
    }
    for (const agent::LanClient &client : clients) {
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(new ClientGlyph);
        _lines << lineOf(client);
        auto *text = tinted(_lines.last(), t.textColor());
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text);
        const auto [tag, isTopic] = tagOf(client);
        if (!tag.isEmpty())
            row->addWidget(tinted(tag, isTopic ? t.violetColor() : t.blueColor()));
        _column->addWidget(line);
    }
}

} // namespace tavrio
