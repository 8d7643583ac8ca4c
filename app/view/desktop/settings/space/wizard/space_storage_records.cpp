/*
 * Turns the wizard's form and key values into the JSON texts of a space record, and reads such
 * texts back. The functions keep no state between calls. Checking and building are separate:
 * buildServerConfig writes whatever the fields hold, so a caller that needs a usable record asks
 * isServerFormComplete first, with the same type, account and rules. buildKeyConfig does its own
 * check and gives none for incomplete input.
 */
#include "app/view/desktop/settings/space/wizard/space_storage_records.h"

#include "base/crypto_library.h"
#include "base/json_util.h"

#include <openssl/rand.h>

#include <QByteArray>

#include <stdexcept>

namespace tavrio::SpaceStorageRecords {

namespace {

bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// By default a password of only spaces counts as given, because spaces can be part of a password;
// the stricter rule changes this check, not the text that is stored.
bool passwordGiven(const QString &password, const ServerRecordRules &rules)
{
    return rules.passwordMustNotBeBlank ? filled(password) : !password.isEmpty();
}

std::string trimmed(const QString &text)
{
    return base::toStd(text.trimmed());
}

// Empty both when signed out and when the account has no e-mail, so callers cannot tell the two
// apart by the result.
QString accountEmail(const OfficialAccount &account)
{
    return account.signedIn ? account.email.value_or(QString()) : QString();
}

// One version-4 UUID in its 32-digit form, from the OpenSSL generator: the
// key must not depend on how a UUID library happens to draw its bits.
QString randomUuidHex()
{
    unsigned char bytes[16];
    // RAND_bytes reports success only with 1. On failure the buffer must not become a key, so the
    // call throws instead of returning weak or uninitialised bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("the secure random source failed");
    // Sets the version and variant bits and keeps the other 122 random: 0xff becomes 0x4f in byte
    // 6 and 0xbf in byte 8, so the 13th hex digit is 4 and the 17th is one of 8, 9, a or b.
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

} // namespace

bool isServerFormComplete(const std::optional<QString> &type, const SpaceServerFields &f,
                          const OfficialAccount &account, const ServerRecordRules &rules)
{
    if (!type)
        return false;
    if (*type == SpaceServerType::official) {
        // A signed-in account is enough under every rule set; neither its e-mail nor the typed
        // fields are looked at.
        if (account.signedIn)
            return true;
        return !rules.officialNeedsAccount && filled(f.officialEmail) && passwordGiven(f.officialPassword, rules);
    }
    if (*type == SpaceServerType::privateServer)
        return filled(f.privateUrl) && filled(f.privateEmail) && passwordGiven(f.privatePassword, rules);
    // The region is the one S3 text that may stay blank; buildServerConfig then writes it as an
    // empty string.
    if (*type == SpaceServerType::s3)
        return filled(f.s3Endpoint) && filled(f.s3AccessKey) && filled(f.s3SecretKey) && filled(f.s3Bucket);
    if (*type == SpaceServerType::webdav)
        return filled(f.webdavUrl) && filled(f.webdavUsername) && passwordGiven(f.webdavPassword, rules);
    // "minio" given as the type ends here too: in this form it is a sub type of "s3", not a type
    // to choose.
    return false;
}

std::optional<QString> buildServerConfig(const std::optional<QString> &type, const SpaceServerFields &f,
                                         const OfficialAccount &account, const QString &officialServerUrl,
                                         const ServerRecordRules &rules)
{
    if (!type)
        return std::nullopt;
    base::Json object = base::Json::object();
    if (*type == SpaceServerType::official) {
        object["serverUrl"] = base::toStd(officialServerUrl);
        switch (rules.official) {
        case ServerRecordRules::Official::accountOrFields:
            if (account.signedIn) {
                object["email"] = base::toStd(accountEmail(account));
                object["password"] = "";
            } else {
                object["email"] = trimmed(f.officialEmail);
                object["password"] = base::toStd(f.officialPassword);
            }
            break;
        case ServerRecordRules::Official::accountWithEmptyPassword:
            object["email"] = base::toStd(accountEmail(account));
            object["password"] = "";
            break;
        case ServerRecordRules::Official::accountOnly: object["email"] = base::toStd(accountEmail(account)); break;
        }
    } else if (*type == SpaceServerType::privateServer) {
        object["serverUrl"] = trimmed(f.privateUrl);
        object["email"] = trimmed(f.privateEmail);
        // Passwords go in untrimmed, since spaces at either end may belong to them. The S3 secret
        // key below is trimmed like the addresses and names.
        object["password"] = base::toStd(f.privatePassword);
    } else if (*type == SpaceServerType::s3) {
        object["endpoint"] = trimmed(f.s3Endpoint);
        object["accessKey"] = trimmed(f.s3AccessKey);
        object["secretKey"] = trimmed(f.s3SecretKey);
        object["bucket"] = trimmed(f.s3Bucket);
        object["region"] = trimmed(f.s3Region);
        object["s3SubType"] = base::toStd(f.s3SubType);
    } else if (*type == SpaceServerType::webdav) {
        object["url"] = trimmed(f.webdavUrl);
        object["username"] = trimmed(f.webdavUsername);
        object["password"] = base::toStd(f.webdavPassword);
    }
    return base::jsonToString(object);
}

std::optional<QString> buildKeyConfig(bool isPublic, const QString &secretKey, const QString &secret)
{
    if (isPublic || !filled(secretKey) || !filled(secret))
        return std::nullopt;
    base::Json object = base::Json::object();
    object["isPublic"] = false;
    object["secretKey"] = trimmed(secretKey);
    object["secret"] = trimmed(secret);
    return base::jsonToString(object);
}

bool fillFieldsFromServerConfig(const QString &type, const QString &serverConfig, SpaceServerFields &fields)
{
    const auto json = base::tryParseJson(serverConfig);
    if (!json || !json->is_object())
        return false;
    // A missing key clears its field and counts as success, while a value that is not a string
    // fails and leaves the field alone. The callers chain the calls with &&, so the first failure
    // stops the reading: a numeric "email" leaves the address already replaced and the password
    // untouched.
    const auto take = [&json](const char *key, QString &into) {
        const auto it = json->find(key);
        if (it == json->end()) {
            into.clear();
            return true;
        }
        if (!it->is_string())
            return false;
        into = base::fromStd(it->get<std::string>());
        return true;
    };
    if (type == SpaceServerType::privateServer)
        return take("serverUrl", fields.privateUrl) && take("email", fields.privateEmail)
               && take("password", fields.privatePassword);
    if (type == SpaceServerType::s3 || type == SpaceServerType::minio) {
        if (!(take("endpoint", fields.s3Endpoint) && take("accessKey", fields.s3AccessKey)
              && take("secretKey", fields.s3SecretKey) && take("bucket", fields.s3Bucket)
              && take("region", fields.s3Region)))
            return false;
        // The case is ignored, so "MinIO" is read as minio; a missing or different sub type
        // becomes s3.
        const auto sub = base::stringMember(*json, "s3SubType");
        fields.s3SubType = sub && sub->toLower() == SpaceServerType::minio ? SpaceServerType::minio
                                                                           : SpaceServerType::s3;
        return true;
    }
    if (type == SpaceServerType::webdav)
        return take("url", fields.webdavUrl) && take("username", fields.webdavUsername)
               && take("password", fields.webdavPassword);
    // For the official type, or an unknown one, no field is touched; success then only means that
    // the text was a JSON object.
    return true;
}

KeyConfigView readKeyConfig(const std::optional<QString> &keyConfig)
{
    KeyConfigView view;
    if (!keyConfig || keyConfig->isEmpty())
        return view;
    const auto json = base::tryParseJson(*keyConfig);
    if (!json || !json->is_object())
        return view;
    const auto isPublic = json->find("isPublic");
    // Only a real boolean counts: the string "false" leaves the view public. The key parts are
    // read in either case.
    if (isPublic != json->end() && isPublic->is_boolean())
        view.isPublic = isPublic->get<bool>();
    view.secretKey = base::stringMember(*json, "secretKey");
    view.secret = base::stringMember(*json, "secret");
    return view;
}

QString generateKey()
{
    // Each half gives 32 digits with 122 random bits, so the key has 64 digits and 244 random
    // bits.
    return randomUuidHex() + randomUuidHex();
}

QString generateKeyId(qint64 nowMs)
{
    return QStringLiteral("key_") + QString::number(nowMs);
}

} // namespace tavrio::SpaceStorageRecords
