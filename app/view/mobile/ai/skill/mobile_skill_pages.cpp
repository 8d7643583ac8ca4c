/*
 * Registers the builders that turn the two skill routes into widgets. The list route starts with a
 * controller of its own, while the edit route takes over the one its opener put in the route's
 * extra. The route values are untyped variants, so each is checked or converted here before the
 * edit page sees it.
 */
#include "app/view/mobile/ai/skill/mobile_skill_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/skill/mobile_global_skill_edit_page.h"
#include "app/view/mobile/ai/skill/mobile_skill_list_page.h"
#include "base/variant_json.h"

namespace tavrio {

namespace {

// Rebuilds the skill from its map form. Adding a skill passes none, and the invalid variant then
// fails the type check and gives nullopt.
std::optional<agent::GlobalSkillEntity> skillOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    try {
        return agent::GlobalSkillEntity::fromMap(base::variantToJson(value));
    } catch (const std::exception &) {
        // A map that fromMap() rejects with an exception counts as no skill, so the exception does
        // not reach the route builder.
        return std::nullopt;
    }
}

} // namespace

void registerMobileSkillPages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileSkillListPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileSkillListPage(new MobileSkillListController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileGlobalSkillEditPage"),
                               [](const RouteState &state, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // The list page that handed its controller over goes once this page
                                   // shows, so this page keeps the controller from then on.
                                   const QVariant extra = state.extraMap().value(QStringLiteral("controller"));
                                   // Stays null when the extra is absent or of another type; the
                                   // cast below then gives null too, as it does when the
                                   // controller has been destroyed since the push.
                                   QPointer<QObject> handed;
                                   if (extra.canConvert<QPointer<QObject>>())
                                       handed = extra.value<QPointer<QObject>>();
                                   auto *controller = qobject_cast<MobileSkillListController *>(handed.data());
                                   // A missing isEdit converts to false, which means adding.
                                   return new MobileGlobalSkillEditPage(
                                       in.inputs.value(QStringLiteral("isEdit")).toBool(),
                                       skillOf(in.inputs.value(QStringLiteral("skill"))), controller, true);
                               });
}

} // namespace tavrio
