/*
 * Supplies the policy as a list of heading and body pairs, built from literals.
 */
#include "app/view/mobile/privacy/privacy_policy_sections.h"

namespace tavrio {

// Builds a new list on each call, so a caller may change its copy without affecting others.
QList<MobileLegalDocument::Section> privacyPolicySections()
{
    // The list order is the order of the sections, and the numbers are typed into the headings: a
    // section inserted after "2." means renumbering the later ones by hand. Bullets and line
    // breaks are part of the body text, so they need a widget that keeps "\n".
    return {
        {QStringLiteral("1. 信息收集"), QStringLiteral("在您使用 Tavrio 的过程中，我们可能收集以下信息：\n"
                                                       "• 账户信息（用户名、电子邮件地址）\n"
                                                       "• 您创建的笔记和任务内容\n"
                                                       "• 设备信息和使用情况")},
        {QStringLiteral("2. 信息使用"), QStringLiteral("我们收集的信息用于：\n"
                                                       "• 提供和改进我们的服务\n"
                                                       "• 同步您的数据\n"
                                                       "• 向您发送重要通知")},
        {QStringLiteral("3. 信息保护"),
         QStringLiteral(
             "我们采取合理的安全措施（如数据加密和访问控制）保护您的个人信息，防止其被未经授权地访问、使用或泄露。")},
        {QStringLiteral("4. 信息共享"),
         QStringLiteral("未经您的明确同意，我们不会向第三方出售、交易或转让您的个人信息，法律法规要求的情况除外。")},
        {QStringLiteral("5. 您的权利"), QStringLiteral("您有权：\n"
                                                       "• 访问您的个人信息\n"
                                                       "• 更正不准确的信息\n"
                                                       "• 删除您的账户和数据\n"
                                                       "• 撤回您的同意")},
        {QStringLiteral("6. 联系我们"),
         QStringLiteral("如果您对本隐私政策有任何疑问，请通过应用内的反馈功能或电子邮件与我们联系。")},
    };
}

} // namespace tavrio
