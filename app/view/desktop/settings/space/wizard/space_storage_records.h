#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The values of a space's `serverType`. "minio" is only read, never written.
struct SpaceServerType
{
    static inline const QString official = QStringLiteral("official");
    static inline const QString privateServer = QStringLiteral("private");
    static inline const QString s3 = QStringLiteral("s3");
    static inline const QString minio = QStringLiteral("minio");
    static inline const QString webdav = QStringLiteral("webdav");
};

// A wizard's server form, every text as typed.
struct SpaceServerFields
{
    QString officialEmail;
    QString officialPassword;
    QString privateUrl;
    QString privateEmail;
    QString privatePassword;
    QString s3SubType = SpaceServerType::s3;
    QString s3Endpoint;
    QString s3AccessKey;
    QString s3SecretKey;
    QString s3Bucket;
    QString s3Region;
    QString webdavUrl;
    QString webdavUsername;
    QString webdavPassword;
};

// The signed-in cloud account as the wizards see it.
struct OfficialAccount
{
    bool signedIn = false;
    std::optional<QString> email;
    std::optional<QString> userName;
};

// How one wizard writes and checks its server form; the page's way by default.
struct ServerRecordRules
{
    enum class Official {
        // Signed in: the account's e-mail and an empty password; otherwise the typed fields.
        accountOrFields,
        // Always the account's e-mail (empty without one) and an empty password.
        accountWithEmptyPassword,
        // Always the account's e-mail, no password key at all.
        accountOnly,
    };
    Official official = Official::accountOrFields;
    // A password counts only when it is not blank (it is still stored as typed).
    bool passwordMustNotBeBlank = false;
    // The official type is complete only with a signed-in account.
    bool officialNeedsAccount = false;
};

// The key record as the key pages read it (`isPublic` missing: public).
struct KeyConfigView
{
    bool isPublic = true;
    std::optional<QString> secretKey;
    std::optional<QString> secret;
};

// The two JSON texts a space record carries for its storage server and key.
namespace SpaceStorageRecords {

// Whether the form of `type` has everything the type needs.
bool isServerFormComplete(const std::optional<QString> &type, const SpaceServerFields &fields,
                          const OfficialAccount &account, const ServerRecordRules &rules = {});

// The server configuration text of `type`; none when no type is chosen, "{}" for an unknown one.
std::optional<QString> buildServerConfig(const std::optional<QString> &type, const SpaceServerFields &fields,
                                         const OfficialAccount &account, const QString &officialServerUrl,
                                         const ServerRecordRules &rules = {});

// {"isPublic": false, "secretKey", "secret"} for a private key with both parts
// given, otherwise none (a public space has no key record).
std::optional<QString> buildKeyConfig(bool isPublic, const QString &secretKey, const QString &secret);

// The stored server configuration of `type` back into the form; fields of
// other types stay empty. False when the text is not an object of texts (the
// fields filled until then are kept).
bool fillFieldsFromServerConfig(const QString &type, const QString &serverConfig, SpaceServerFields &fields);

// The key pages' reading: `isPublic` defaults to true; anything unreadable is public without parts.
KeyConfigView readKeyConfig(const std::optional<QString> &keyConfig);

// 64 lower-case hex digits: two version-4 UUIDs drawn from the secure random source, dashes dropped.
QString generateKey();
// "key_" and the epoch milliseconds.
QString generateKeyId(qint64 nowMs);

} // namespace SpaceStorageRecords

} // namespace tavrio
