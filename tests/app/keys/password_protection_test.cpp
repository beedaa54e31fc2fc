/*
 * Exercises how a Configuration guards its key records with a password and compares the 8-byte
 * values it holds with keystest's reference functions. SetPassword makes a new master key, keeps
 * it wrapped under a key derived from the password, and moves the former master key, check value
 * and wrapped key into the backup fields, from which UndoPasswordChange restores them. The stores
 * share one image in memory, so a second Configuration over that image plays the next program
 * start: ReadKeyHeader, then CheckPassword, then LoadKeys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/keys/configuration.h"
#include "app/keys/password_values.h"
#include "softcipher/sorvane.h"
#include "tests/app/keys/keys_reference.h"
#include "tests/app/keys/memory_key_store.h"

namespace {

using keystest::Bytes;
using keystest::BytesOf;

// A snapshot of all six values. The defaulted comparison covers every field, so one EXPECT_EQ also
// catches a change in a backup value.
struct Values {
    Bytes master, check, wrapped, masterBackup, checkBackup, wrappedBackup;
    bool operator==(const Values &) const = default;
};

Values ValuesOf(const Configuration &c) {
    return {BytesOf(c.masterKey, 8),        BytesOf(c.checkValue, 8),
            BytesOf(c.wrappedKey, 8),       BytesOf(c.masterKeyBackup, 8),
            BytesOf(c.checkValueBackup, 8), BytesOf(c.wrappedKeyBackup, 8)};
}

Bytes PasswordBlock(std::string_view text) {
    Bytes block(16);
    MakePasswordBlock(text, block.data());
    return block;
}

class PasswordProtection : public ::testing::Test {
  protected:
    // Declared before config, whose initializer uses it: members are built in the order of
    // declaration.
    std::shared_ptr<MemoryImage> image = std::make_shared<MemoryImage>();
    Configuration config{"/nonexistent/", std::make_unique<MemoryKeyStore>(image)};
};

TEST_F(PasswordProtection, FirstPasswordMakesAndWrapsAMasterKey) {
    const Bytes zero(8, 0);
    EXPECT_EQ(ValuesOf(config), (Values{zero, zero, zero, zero, zero, zero}));
    config.SetPassword("GEHEIM");
    Values v = ValuesOf(config);
    const Bytes block = PasswordBlock("GEHEIM");
    EXPECT_EQ(v.check, keystest::CheckValueOf(block));
    // Wrapping decrypts under the unlock key; unwrapping encrypts.
    EXPECT_EQ(v.wrapped, keystest::DesEcb(keystest::UnlockKeyOf(block), v.master, true));
    // The comparison above would also pass for a master key of zeros, so this line shows that one
    // was really made.
    EXPECT_NE(v.master, zero);
    EXPECT_EQ(v.masterBackup, zero);
    EXPECT_EQ(v.checkBackup, zero);
    EXPECT_EQ(v.wrappedBackup, zero);
}

TEST_F(PasswordProtection, SamePasswordTwiceGivesANewMasterKey) {
    config.SetPassword("GEHEIM");
    Values first = ValuesOf(config);
    config.SetPassword("GEHEIM");
    Values second = ValuesOf(config);
    // The check value depends on the password alone and repeats. The wrapped key differs although
    // the password is the same, because it wraps another master key.
    EXPECT_EQ(second.check, first.check);
    EXPECT_NE(second.master, first.master);
    EXPECT_NE(second.wrapped, first.wrapped);
    EXPECT_EQ(second.masterBackup, first.master);
    EXPECT_EQ(second.checkBackup, first.check);
    EXPECT_EQ(second.wrappedBackup, first.wrapped);
}

TEST_F(PasswordProtection, CheckPasswordUnwrapsTheMasterKeyOfTheStoredFile) {
    config.SetPassword("GEHEIM");
    const Bytes master = BytesOf(config.masterKey, 8);
    ASSERT_EQ(config.SaveKeys(), 0);

    Configuration next("/nonexistent/", std::make_unique<MemoryKeyStore>(image));
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    // The header alone does not give the master key; it stays zero until the right password
    // unwraps it.
    EXPECT_EQ(BytesOf(next.masterKey, 8), Bytes(8, 0));
    EXPECT_EQ(next.CheckPassword("GEHEIM"), 1);
    EXPECT_EQ(BytesOf(next.masterKey, 8), master);
}

TEST_F(PasswordProtection, WrongPasswordChangesNothing) {
    config.SetPassword("GEHEIM");
    const Values before = ValuesOf(config);
    // One character too many, another case, nothing, a trailing blank, one character too few.
    // CheckPassword neither trims nor folds case. "GEHEIM " differs from "GEHEIM" although blocks
    // are padded with spaces, because the zero byte after the text sits one place later.
    for (const char *wrong : {"GEHEIMX", "geheim", "", "GEHEIM ", "GEHEI"})
        EXPECT_EQ(config.CheckPassword(wrong), 0) << wrong;
    EXPECT_EQ(ValuesOf(config), before);
}

TEST_F(PasswordProtection, UndoBringsBackTheOldPassword) {
    config.SetPassword("ALTESPW");
    const Values old = ValuesOf(config);
    config.SetPassword("NEUESPW");
    // As soon as SetPassword returns, the old password is refused, even though its values are
    // still in the backup fields.
    EXPECT_EQ(config.CheckPassword("ALTESPW"), 0);
    EXPECT_EQ(config.CheckPassword("NEUESPW"), 1);
    config.UndoPasswordChange();
    EXPECT_EQ(config.CheckPassword("NEUESPW"), 0);
    EXPECT_EQ(config.CheckPassword("ALTESPW"), 1);
    EXPECT_EQ(BytesOf(config.masterKey, 8), old.master);
    EXPECT_EQ(BytesOf(config.checkValue, 8), old.check);
    EXPECT_EQ(BytesOf(config.wrappedKey, 8), old.wrapped);
}

TEST_F(PasswordProtection, ChangeReencryptsEveryRecordUnderTheNewMasterKey) {
    config.SetPassword("ALTESPW");
    char name[16] = "A", phrase[16] = {};
    const std::uint8_t value[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    config.AddKey(0, name, phrase, value);
    ASSERT_EQ(config.SaveKeys(), 0);
    config.SetPassword("NEUESPW");
    // This second save has to write the record again under the new master key. If it were left
    // under the old one, the reader below would decrypt it to other bytes.
    ASSERT_EQ(config.SaveKeys(), 0);

    Configuration next("/nonexistent/", std::make_unique<MemoryKeyStore>(image));
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    EXPECT_EQ(next.CheckPassword("ALTESPW"), 0);
    ASSERT_EQ(next.CheckPassword("NEUESPW"), 1);
    ASSERT_EQ(next.LoadKeys(), 0);
    ASSERT_EQ(next.KeyCount(), 1);
    EXPECT_EQ(BytesOf(next.KeyValue(0), 8), BytesOf(value, 8));
}

TEST_F(PasswordProtection, FailedWriteAndUndoKeepTheOldPasswordInMemoryAndInTheStore) {
    config.SetPassword("ALTESPW");
    ASSERT_EQ(config.SaveKeys(), 0);
    // A copy, taken while writing still works, so that even a partly overwritten store would show
    // in the comparison.
    const auto stored = image->bytes;
    image->refuseWrites = true;
    config.SetPassword("NEUESPW");
    EXPECT_EQ(config.SaveKeys(), -1);
    // After the failed save, memory holds the new password and the store the old one. The undo
    // makes the two agree again, which both CheckPassword calls below confirm.
    config.UndoPasswordChange();
    EXPECT_EQ(image->bytes, stored);
    EXPECT_EQ(config.CheckPassword("ALTESPW"), 1);

    Configuration next("/nonexistent/", std::make_unique<MemoryKeyStore>(image));
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    EXPECT_EQ(next.CheckPassword("ALTESPW"), 1);
}

// The software library keeps the key of its last request. What it holds after each
// operation under the master key or the unlock key: a block sent without a key is
// encrypted under the zero key, not under either secret.
TEST_F(PasswordProtection, NoSecretKeyIsLeftInTheSoftwareLibrary) {
    // Probes the library by encrypting one zero block in place without giving a key. It must run
    // directly after the operation under test, since a request in between could replace the key
    // that operation left.
    auto keyLeft = [] {
        Bytes block(8, 0);
        CRYPTPARAM request{block.data(), block.data(), nullptr, nullptr, 0, CP_ECB | CP_ENCRYPT, 1};
        SORVANE(&request);
        return block;
    };
    // Worked out before the operations, so that no reference call comes between one of them and
    // its probe.
    const Bytes zeroKeyBlock = keystest::DesEcb(Bytes(8, 0), Bytes(8, 0), false);
    char name[16] = "A", phrase[16] = {};
    const std::uint8_t value[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

    config.SetPassword("GEHEIM");
    EXPECT_EQ(keyLeft(), zeroKeyBlock) << "SetPassword";
    config.AddKey(0, name, phrase, value);
    ASSERT_EQ(config.SaveKeys(), 0);
    EXPECT_EQ(keyLeft(), zeroKeyBlock) << "SaveKeys";
    Configuration next("/nonexistent/", std::make_unique<MemoryKeyStore>(image));
    ASSERT_EQ(next.ReadKeyHeader(), 0);
    ASSERT_EQ(next.CheckPassword("GEHEIM"), 1);
    EXPECT_EQ(keyLeft(), zeroKeyBlock) << "CheckPassword";
    ASSERT_EQ(next.LoadKeys(), 0);
    EXPECT_EQ(keyLeft(), zeroKeyBlock) << "LoadKeys";
}

TEST_F(PasswordProtection, EncryptWithCheckValueEncryptsUnderTheCheckValue) {
    config.SetPassword("GEHEIM");
    Bytes block = keystest::FromHex("0011223344556677");
    // Computed first, because EncryptWithCheckValue overwrites the block it is given.
    const Bytes expected = keystest::DesEcb(BytesOf(config.checkValue, 8), block, false);
    config.EncryptWithCheckValue(block.data());
    EXPECT_EQ(block, expected);
}

} // namespace
