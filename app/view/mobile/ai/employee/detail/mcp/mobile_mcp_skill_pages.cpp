/*
 * Hooks the skills and MCP tabs and their edit pages into the app's registries. A tab provider
 * supplies three steps, which create the controller, start its load and build its view, and the
 * detail page asks for the provider while it builds its tabs. Registration therefore has to run
 * before a detail page is built, or that page shows its placeholder text for these tabs. The edit
 * pages get their record from the route inputs and their controller from the route's extra map.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_skill_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_view.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_server_edit_page.h"
#include "app/view/mobile/ai/employee/detail/mcp/stdio_mcp_confirm.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_edit_page.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_view.h"
#include "base/variant_json.h"

namespace tavrio {

namespace {

// Gives an empty result for a value that is not a variant map. For example, an absent "server"
// input is an invalid QVariant, fails the type test, and opens the edit page in add mode.
std::optional<agent::AiEmployeeSkillEntity> skillOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // A map the entity rejects by throwing a std::exception counts as no record, so the error does
    // not escape into the page builder.
    try {
        return agent::AiEmployeeSkillEntity::fromMap(base::variantToJson(value));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Null when the key is absent, holds another type, names an object already destroyed, or names one
// that is not a T. The pages are then constructed with a null controller.
template <typename T>
T *handedController(const RouteState &state)
{
    const QVariant extra = state.extraMap().value(QStringLiteral("controller"));
    QPointer<QObject> handed;
    if (extra.canConvert<QPointer<QObject>>())
        handed = extra.value<QPointer<QObject>>();
    return qobject_cast<T *>(handed.data());
}

} // namespace

void registerMobileMcpSkillPages()
{
    StdioMcpConfirm::install();
    MobileEmployeeInfoController::setTabProvider(
        MobileEmployeeInfoController::mcpTab,
        {[](MobileEmployeeInfoController &info) -> ui_kit::MvcController * {
             return new mobile::EmployeeMcpController(&info);
         },
         [](ui_kit::MvcController &c) -> QCoro::Task<void> {
             // The downcasts in these providers are unchecked: they rely on a tab's load and view
             // steps being given the controller its own create step made.
             return static_cast<mobile::EmployeeMcpController &>(c).loadMcpServers();
         },
         [](ui_kit::MvcController *c) -> QWidget * {
             return new mobile::EmployeeMcpView(static_cast<mobile::EmployeeMcpController *>(c));
         }});
    MobileEmployeeInfoController::setTabProvider(MobileEmployeeInfoController::skillTab,
                                                 {[](MobileEmployeeInfoController &info) -> ui_kit::MvcController * {
                                                      return new mobile::EmployeeSkillController(&info);
                                                  },
                                                  [](ui_kit::MvcController &c) -> QCoro::Task<void> {
                                                      auto &skills = static_cast<mobile::EmployeeSkillController &>(c);
                                                      return skills.loadSkills(skills.employeeId());
                                                  },
                                                  [](ui_kit::MvcController *c) -> QWidget * {
                                                      return new mobile::EmployeeSkillView(
                                                          static_cast<mobile::EmployeeSkillController *>(c));
                                                  }});

    // No updaters: each visit builds the page anew over the handed controller.
    PageRegistry::registerPage(QStringLiteral("MobileMcpServerEditPage"),
                               [](const RouteState &state, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileMcpServerEditPage(
                                       skillOf(in.inputs.value(QStringLiteral("server"))),
                                       handedController<mobile::EmployeeMcpController>(state));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeSkillEditPage"),
                               [](const RouteState &state, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // An absent "skillType" input reaches the page as an empty
                                   // string.
                                   return new MobileEmployeeSkillEditPage(
                                       skillOf(in.inputs.value(QStringLiteral("skill"))),
                                       in.inputs.value(QStringLiteral("skillType")).toString(),
                                       handedController<mobile::EmployeeSkillController>(state));
                               });
}

} // namespace tavrio
