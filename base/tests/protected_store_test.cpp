#include "base/protected_store.h"
#include "base/testing/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace base;

TEST(ProtectedStore, RoundTripsAndHidesTheClearText)
{
    test::TempHome home;
    auto &store = ProtectedStore::instance();
    const QString secret = QStringLiteral("密码-s3cr3t");
    const QString sealed = store.protect(secret);
    EXPECT_TRUE(sealed.startsWith("enc:v1:"));
    EXPECT_FALSE(sealed.contains(QStringLiteral("s3cr3t")));
    EXPECT_NE(sealed, store.protect(secret)); // fresh nonce each time
    EXPECT_EQ(store.unprotect(sealed), secret);
    EXPECT_EQ(store.unprotect(store.protect(QString(""))), QString(""));

    // The key survives a restart of the process-wide instance.
    ProtectedStore::resetForTesting();
    EXPECT_EQ(ProtectedStore::instance().unprotect(sealed), secret);

    const QFileInfo key(ProtectedStore::instance().keyFilePath());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST(ProtectedStore, LegacyClearTextReadsAsIs)
{
    test::TempHome home;
    EXPECT_EQ(ProtectedStore::instance().unprotect(R"({"password":"p"})"), R"({"password":"p"})");
    EXPECT_FALSE(ProtectedStore::isProtected("plain"));
}

TEST(ProtectedStore, TamperedOrForeignEnvelopeFails)
{
    test::TempHome home;
    QString sealed = ProtectedStore::instance().protect("value");
    QByteArray raw = QByteArray::fromBase64(sealed.mid(7).toLatin1());
    raw[14] = char(raw[14] ^ 1);
    EXPECT_THROW(ProtectedStore::instance().unprotect("enc:v1:" + QString::fromLatin1(raw.toBase64())),
                 ProtectedStoreError);
    EXPECT_THROW(ProtectedStore::instance().unprotect("enc:v1:AAAA"), ProtectedStoreError);

    test::TempHome other; // another user's key
    EXPECT_THROW(ProtectedStore::instance().unprotect(sealed), ProtectedStoreError);
}
