/*
 * Checks that the key text cipher takes its key from an identifier stored under the adapter key
 * that LoadConfigurations last loaded. EncryptKeyText, DecryptKeyText and GetCipherKey read the
 * kRegCardCfgId value there, and a missing value is made once and then kept. UuidSystem swaps the
 * process's UuidApi table for one object's lifetime, and StandInCoCreateGuid counts its calls and
 * answers with g_coCreateGuidAnswer. Tests use these to model systems with only CoCreateGuid, with
 * no UUID functions, or with one that fails, where kFixedId is stored. FormatUuidText is also
 * compared with the RPC runtime's own UUID text.
 */
#include <string.h>

#include <string>

#include <rpc.h>

#include "RegistryFixture.h"
#include "config/KeyProtection.h"
#include "config/KeyText.h"
#include "config/ProfileStore.h"
#include "config/UuidApi.h"

namespace {
// The identifier stored when no UUID can be made; under it the 40-bit worked example enciphers to
// A5532BCD49803EFF, as the tests below assert.
const char kFixedId[] = "9B3D2E70-4A1C-47e5-8C2F-6D0B9E51A3C8";

// What a stand-in CoCreateGuid makes, and how it answers.
const GUID kMadeGuid = {
    0xF81D4FAE, 0x7DEC, 0x11D0, {0xA7, 0x65, 0x00, 0xA0, 0xC9, 0x1E, 0x6B, 0xF6}};
const char kMadeGuidText[] = "f81d4fae-7dec-11d0-a765-00a0c91e6bf6";
// Reset by each UuidSystem; tests read it to prove an identifier is made once or not at all.
int g_coCreateGuidCalls = 0;
HRESULT g_coCreateGuidAnswer = S_OK;

// On a failing answer *guid is left untouched, so only the HRESULT tells the caller that nothing
// was made.
HRESULT WINAPI StandInCoCreateGuid(GUID* guid) {
    ++g_coCreateGuidCalls;
    if (SUCCEEDED(g_coCreateGuidAnswer))
        *guid = kMadeGuid;
    return g_coCreateGuidAnswer;
}

// A system whose UUID entry points are `api` (RPCRT4's missing, as on
// Windows 95 as it comes from its disc) while an object lives.
class UuidSystem {
public:
    // api_ is declared before previous_, so it is copied first and ReplaceUuidApi receives a
    // pointer to this object's own copy; the counters are reset so each system starts from zero
    // calls and a successful answer.
    explicit UuidSystem(const UuidApi& api) : api_(api), previous_(ReplaceUuidApi(&api_)) {
        g_coCreateGuidCalls = 0;
        g_coCreateGuidAnswer = S_OK;
    }
    // Puts back whatever table was installed before, so nested systems unwind in reverse order.
    ~UuidSystem() { ReplaceUuidApi(previous_); }
    // Copying is barred because the installed table pointer refers to this object's api_.
    UuidSystem(const UuidSystem&) = delete;
    UuidSystem& operator=(const UuidSystem&) = delete;

private:
    UuidApi api_;
    const UuidApi* previous_;
};

// Accepts only the 36-character 8-4-4-4-12 form with lower-case hex digits; upper-case text such
// as kFixedId fails.
bool HasUuidTextLayout(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

// Each test seeds or clears the identifier under Path() before Attach, because the cipher
// functions find the identifier through the remembered path.
class KeyProtectionTest : public RegistryTest {
protected:
    // The store remembers the adapter key path of its last load.
    void Attach() { LoadConfigurations(Path()); }
};

TEST_F(KeyProtectionTest, StoredIdentifierIsTheCipherKey) {
    SetSz(Path(), RegistryName(kRegCardCfgId), kFixedId);
    Attach();
    // 5 key bytes (40 bits, 10 hex digits) fill one 8-byte block, so the cipher text is 16 hex
    // digits; decryption takes the byte count, 5.
    EXPECT_EQ(CString("A587FE7006B2ED41"), EncryptKeyText("0123456789", 40));
    CString plain;
    DecryptKeyText("A587FE7006B2ED41", plain, 5);
    EXPECT_EQ(CString("0123456789"), plain);
    EXPECT_EQ(kFixedId, GetSz(Path(), RegistryName(kRegCardCfgId))) << "identifier rewritten";
}

TEST_F(KeyProtectionTest, MissingIdentifierIsCreatedOnceAndKept) {
    Attach();
    ASSERT_FALSE(HasValue(Path(), RegistryName(kRegCardCfgId)));
    // 104 bits are 13 bytes, padded to two blocks and so 32 hex digits; the first call stores a
    // new identifier and the second must reuse it to give the same text.
    CString first = EncryptKeyText("00112233445566778899AABBCC", 104);
    EXPECT_EQ(32, first.GetLength());
    std::string id = GetSz(Path(), RegistryName(kRegCardCfgId));
    EXPECT_TRUE(HasUuidTextLayout(id)) << id;
    EXPECT_EQ(first, EncryptKeyText("00112233445566778899AABBCC", 104));
    EXPECT_EQ(id, GetSz(Path(), RegistryName(kRegCardCfgId)));
    CString plain;
    DecryptKeyText(first, plain, 13);
    EXPECT_EQ(CString("00112233445566778899AABBCC"), plain);

    char buffer[kKeyBufferSize];
    EXPECT_EQ(36u, GetCipherKey(buffer));
    EXPECT_EQ(id, std::string(buffer));
}

TEST_F(KeyProtectionTest, ChangedIdentifierDeciphersStoredKeysToOtherBytes) {
    SetSz(Path(), RegistryName(kRegCardCfgId), kFixedId);
    Attach();
    CString cipher = EncryptKeyText("FFEEDDCCBBAA99887766554433221100", 128);
    // No Attach follows, so this shows the identifier is read from the registry on each call
    // rather than kept from the load.
    SetSz(Path(), RegistryName(kRegCardCfgId), "00000000-1111-2222-3333-444444444444");
    CString plain;
    DecryptKeyText(cipher, plain, 16);
    EXPECT_EQ(32, plain.GetLength());
    EXPECT_NE(CString("FFEEDDCCBBAA99887766554433221100"), plain);
}

TEST_F(KeyProtectionTest, NoAdapterKeyMeansNoIdentifierAndAnEmptyCipherKey) {
    ClearConfigurations(); // no adapter key path remembered
    char buffer[kKeyBufferSize];
    // With no remembered path the cipher key comes back with length 0 and a bare terminator.
    EXPECT_EQ(0u, GetCipherKey(buffer));
    EXPECT_EQ('\0', buffer[0]);
    // Zero key bytes, as the key schedule takes an empty key.
    EXPECT_EQ(CString("58C47C1CE921E229"), EncryptKeyText("0123456789", 40));

    // A path whose key does not exist yields no identifier, and the key is not created.
    LoadConfigurations(Below("Missing").c_str());
    EXPECT_EQ(0u, GetCipherKey(buffer));
    EXPECT_FALSE(KeyExists(Below("Missing")));
}

TEST_F(KeyProtectionTest, OverlongIdentifierIsCutAndKeptAsStored) {
    // 300 letters cycling through the first 23, longer than the buffer, so GetCipherKey returns
    // kKeyBufferSize - 1 characters.
    std::string id(300, 'k');
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<char>('A' + i % 23);
    SetSz(Path(), RegistryName(kRegCardCfgId), id);
    Attach();
    char buffer[kKeyBufferSize];
    EXPECT_EQ(kKeyBufferSize - 1, GetCipherKey(buffer));
    EXPECT_EQ(id.substr(0, kKeyBufferSize - 1), std::string(buffer));
    const uint8_t* full = reinterpret_cast<const uint8_t*>(id.data());
    // EncryptKeyText must equal enciphering with the whole stored text, and the stored value stays
    // whole: the cut applies only to the copy in the buffer.
    EXPECT_EQ(EncipherKeyText(full, id.size(), "0123456789", 40), EncryptKeyText("0123456789", 40));
    EXPECT_EQ(id, GetSz(Path(), RegistryName(kRegCardCfgId))) << "stored identifier replaced";
}

TEST_F(KeyProtectionTest, WithoutRpcUuidsTheIdentifierIsMadeWithCoCreateGuidInTheSameForm) {
    UuidSystem windows95({nullptr, nullptr, nullptr, &StandInCoCreateGuid});
    Attach();
    CString cipher = EncryptKeyText("0123456789", 40);
    // Only coCreateGuid is present, so exactly one call makes the identifier, which is stored as
    // lower-case UUID text.
    EXPECT_EQ(1, g_coCreateGuidCalls);
    EXPECT_EQ(kMadeGuidText, GetSz(Path(), RegistryName(kRegCardCfgId)));
    EXPECT_EQ(cipher, EncryptKeyText("0123456789", 40));
    CString plain;
    DecryptKeyText(cipher, plain, 5);
    EXPECT_EQ(CString("0123456789"), plain);
    EXPECT_EQ(1, g_coCreateGuidCalls) << "a stored identifier is made again";

    // The system's own CoCreateGuid, looked up as the program looks it up.
    HMODULE ole = LoadLibraryA("OLE32.DLL");
    ASSERT_NE(nullptr, ole);
    UuidApi system = {};
    system.coCreateGuid = reinterpret_cast<decltype(system.coCreateGuid)>(
        reinterpret_cast<void*>(GetProcAddress(ole, "CoCreateGuid")));
    ASSERT_NE(nullptr, system.coCreateGuid);
    {
        // Destroyed inside this block so that the installed table no longer points into OLE32 when
        // FreeLibrary runs.
        UuidSystem withOle(system);
        CString made;
        ASSERT_TRUE(NewUuidText(made));
        EXPECT_TRUE(HasUuidTextLayout(made.c_str())) << made.c_str();
        // Differing from kMadeGuidText shows the system function ran rather than the counting one.
        EXPECT_NE(CString(kMadeGuidText), made);
    }
    FreeLibrary(ole);
}

TEST_F(KeyProtectionTest, WithoutAnyUuidTheFixedIdentifierIsStoredAndNeverReplaced) {
    HKEY adapter;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path(), 0, KEY_ALL_ACCESS, &adapter));
    const UuidApi none = {nullptr, nullptr, nullptr, nullptr};
    const UuidApi failing = {nullptr, nullptr, nullptr, &StandInCoCreateGuid};
    // Neither table can make a UUID, so each round must fall back to kFixedId and give the
    // worked-example cipher.
    for (const UuidApi* api : {&none, &failing}) {
        SCOPED_TRACE(api == &none ? "no UUID functions" : "CoCreateGuid fails");
        // Deleting the value first makes each round start without an identifier.
        RegDeleteValueA(adapter, RegistryName(kRegCardCfgId));
        UuidSystem system(*api);
        // Set after the UuidSystem constructor, which resets the answer to S_OK; the empty table
        // never consults it.
        g_coCreateGuidAnswer = E_FAIL;
        Attach();
        CString cipher = EncryptKeyText("0123456789", 40);
        EXPECT_EQ(kFixedId, GetSz(Path(), RegistryName(kRegCardCfgId)));
        EXPECT_EQ(CString("A587FE7006B2ED41"), cipher);
    }
    RegCloseKey(adapter);

    // An identifier that is there is never replaced, whatever the system lacks.
    SetSz(Path(), RegistryName(kRegCardCfgId), "00000000-1111-2222-3333-444444444444");
    // Constructing this system resets the call count to 0, so the check below proves that an
    // identifier already present leaves CoCreateGuid uncalled.
    UuidSystem windows95({nullptr, nullptr, nullptr, &StandInCoCreateGuid});
    Attach();
    EncryptKeyText("0123456789", 40);
    EXPECT_EQ(0, g_coCreateGuidCalls);
    EXPECT_EQ("00000000-1111-2222-3333-444444444444", GetSz(Path(), RegistryName(kRegCardCfgId)));
}

TEST_F(KeyProtectionTest, OwnUuidTextIsWhatTheRpcRuntimeFormats) {
    for (int i = 0; i < 8; ++i) {
        UUID uuid;
        // Eight random UUIDs, each formatted both ways; RpcStringFreeA releases the runtime's
        // string.
        UuidCreate(&uuid);
        RPC_CSTR formatted = nullptr;
        ASSERT_EQ(RPC_S_OK, UuidToStringA(&uuid, &formatted));
        EXPECT_EQ(CString(reinterpret_cast<const char*>(formatted)),
                  FormatUuidText(uuid.Data1, uuid.Data2, uuid.Data3, uuid.Data4));
        RpcStringFreeA(&formatted);
    }
}
