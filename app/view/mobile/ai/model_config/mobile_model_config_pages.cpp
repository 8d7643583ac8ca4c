/*
 * Registers the factory that builds the model configuration page together with its controller,
 * passing on the uuid of the current configuration if the route inputs carry one.
 */
#include "app/view/mobile/ai/model_config/mobile_model_config_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_page.h"

namespace tavrio {

void registerMobileModelConfigPages()
{
    // No updater: every opening makes a new controller, which loads and asks the LAN again.
    PageRegistry::registerPage(QStringLiteral("MobileModelConfigPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   const QVariant uuid = in.inputs.value(QStringLiteral("currentConfigUuid"));
                                   std::optional<QString> current;
                                   // The type is checked first because toString() would also
                                   // convert other types: a number 5 is ignored here, not read as
                                   // "5". A missing key gives an invalid variant, so it leaves
                                   // current empty just like an empty string does.
                                   if (uuid.typeId() == QMetaType::QString && !uuid.toString().isEmpty())
                                       current = uuid.toString();
                                   return new MobileModelConfigPage(new MobileModelConfigController(current));
                               });
}

} // namespace tavrio
