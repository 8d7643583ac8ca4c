#include "app/view/desktop/note/config_mind_map_state_holder.h"

#include "app/service/config/config_service_impl.h"

namespace tavrio {

namespace {

std::optional<double> readOffset(const QString &key)
{
    const QVariant value = ConfigServiceImpl::instance().readValue(key);
    bool ok = false;
    const double number = value.isNull() ? 0 : value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

ConfigMindMapStateHolder &ConfigMindMapStateHolder::instance()
{
    static ConfigMindMapStateHolder holder;
    return holder;
}

QString ConfigMindMapStateHolder::key(const mindmap::MindDocument &document, const char *axis)
{
    // The maps of the note pages carry no document id: that segment reads "null".
    return QStringLiteral("mindmap.state.") + document.docId.value_or(QStringLiteral("null")) + QLatin1Char('.')
           + document.noteId.value_or(QStringLiteral("null")) + QLatin1Char('.') + QLatin1String(axis);
}

void ConfigMindMapStateHolder::readState(mindmap::MindDocument &document, std::function<void()> done)
{
    if (const auto x = readOffset(key(document, "xOffset")))
        document.xScrollOffset = x;
    if (const auto y = readOffset(key(document, "yOffset")))
        document.yScrollOffset = y;
    if (done)
        done();
}

void ConfigMindMapStateHolder::writeState(const mindmap::MindDocument &document)
{
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(key(document, "xOffset"),
                       document.xScrollOffset ? QVariant(*document.xScrollOffset) : QVariant());
    config.writeConfig(key(document, "yOffset"),
                       document.yScrollOffset ? QVariant(*document.yScrollOffset) : QVariant());
}

} // namespace tavrio
