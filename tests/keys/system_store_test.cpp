// What only the real crypt32, and the real loader that finds it, can show.

#include <filesystem>
#include <thread>

#include "core/scope_guard.h"
#include "keys/cert_fixture.h"
#include "keys/formats/pem.h"
#include "platform/windows/crypt32_api.h"
#include "platform/windows/system_library.h"

namespace corvane::test {
namespace {

using enum CertStoreType;
using platform::kCertEncoding;

// Has a system store and a key container of its own, with certs/rsa.crt and its key in them.
class SystemStoreTest : public CertTest {
 protected:
  void SetUp() override {
    const auto provider = platform::CryptoProvider::CreateContainer(container_);
    ASSERT_TRUE(provider.ImportKey(ByteView(KeyData("rsa.blob"))));

    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER, name_.c_str());
    const ScopeExit close([&] { CertCloseStore(store, 0); });
    const Str der = PemDecodeBlock(kPemCertificate, KeyData("certs/rsa.crt"));
    const CERT_CONTEXT* added = nullptr;
    ASSERT_TRUE(CertAddEncodedCertificateToStore(store, kCertEncoding, der.bytes().data(),
                                                 der.size(), CERT_STORE_ADD_NEW, &added));
    const platform::Certificate owner(added);

    std::wstring wide_name(name_.begin(), name_.end());
    const CRYPT_KEY_PROV_INFO key = {.pwszContainerName = wide_name.data(),
                                     .dwProvType = PROV_RSA_FULL,
                                     .dwKeySpec = AT_KEYEXCHANGE};
    wchar_t text[] = L"At work";
    const CRYPT_DATA_BLOB friendly_name = {sizeof(text), reinterpret_cast<BYTE*>(text)};
    ASSERT_TRUE(CertSetCertificateContextProperty(added, CERT_KEY_PROV_INFO_PROP_ID, 0, &key));
    ASSERT_TRUE(
        CertSetCertificateContextProperty(added, CERT_FRIENDLY_NAME_PROP_ID, 0, &friendly_name));
  }

  void TearDown() override {
    handler_.ResetSelection();
    // Wine does not take CERT_STORE_DELETE_FLAG.
    const std::string key = R"(Software\Microsoft\SystemCertificates\)" + name_;
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    EXPECT_TRUE(platform::CryptoProvider::DeleteContainer(container_));
    EXPECT_EQ(Load(handler_, kUser, name_), kCertStoreFailed);
  }

  const std::string name_ = "CorvaneTest" + std::to_string(GetCurrentProcessId());
  const platform::KeyContainer container_{.name = name_.c_str()};
};

TEST_F(SystemStoreTest, KeySignsAndStaysWhereItIs) {
  ASSERT_EQ(Load(handler_, kUser, name_, "", "Alice"), kOk);
  EXPECT_TRUE(handler_.CertHasPrivateKey());
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
  EXPECT_EQ(handler_.FriendlyName(), "At work");
  Str blob;
  EXPECT_EQ(handler_.ExportPrivateKeyBlob(blob), kKeyExportFailed);
  EXPECT_EQ(ErrorText(), "Cannot export user key.");

  ASSERT_EQ(Load(handler_, kUser, name_, "", ""), kOk);
  ASSERT_EQ(handler_.SetEncoded(KeyData("certs/rsa.crt")), kOk);
  EXPECT_TRUE(SignsAs(handler_, "rsa"));

  EXPECT_EQ(Load(handler_, kMachine, name_), kCertStoreFailed);
  EXPECT_EQ(Load(handler_, kMachine, "Root", "", "CorvaneNobody"), kCertificateNotFound);
}

using Crypt32Test = CertTest;

// No import names a container, so a key could be left only in the default one, which is not opened
// here because Wine would write it again, or where Wine puts the keys that have none.
bool KeyIsOnDisk() {
  if (RegGetValueA(HKEY_CURRENT_USER, R"(Software\Wine\Crypto\RSA)", "KeyExchangeKeyPair",
                   RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
    return true;
  }
  char user[MAX_PATH] = {};
  DWORD size = sizeof(user);
  GetUserNameA(user, &size);
  const auto provider = platform::CryptoProvider::OpenEphemeral(platform::ProviderType::kRsaFull);
  for (DWORD step = CRYPT_FIRST;; step = CRYPT_NEXT) {
    char name[MAX_PATH] = {};
    size = sizeof(name);
    if (!CryptGetProvParam(provider.native_handle(), PP_ENUMCONTAINERS,
                           reinterpret_cast<BYTE*>(name), &size, step)) {
      return false;
    }
    if (std::string_view(name) == user) return true;
  }
}

TEST_F(Crypt32Test, ImportsOnManyThreadsLeaveNoKeyBehind) {
  const auto import = [](CertStoreType type, const std::string& file, const std::string& key) {
    for (int i = 0; i < 10; ++i) {
      CertHandler handler;
      ASSERT_EQ(Load(handler, type, KeyPath(file)), kOk) << handler.error_text().view();
      EXPECT_TRUE(SignsAs(handler, key));
    }
  };
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back(import, kPfxFile, "certs/rsa.pfx", "rsa");
    threads.emplace_back(import, kPemKeyFile, "rsa2056.pem", "rsa2056");
  }
  // One is there for a moment while another test program imports.
  int sightings = 0;
  for (; sightings < 10 && KeyIsOnDisk(); ++sightings) Sleep(50);
  EXPECT_LT(sightings, 10);
}

TEST_F(Crypt32Test, SslPolicyChecksRootAndName) {
  constexpr std::uint32_t kAllowUnknownRoot = CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG;
  ASSERT_EQ(Load(handler_, kPkcs7File, KeyPath("certs/all.p7b"), "", "CN=Alice"), kOk);
  const auto chain = platform::CertChain::Build(handler_.certificate());
  ASSERT_EQ(chain.Certificates().size(), 2u);
  EXPECT_EQ(chain.VerifySslPolicy({.server_name = u"Alice"}),
            static_cast<std::uint32_t>(CERT_E_UNTRUSTEDROOT));
  EXPECT_EQ(chain.VerifySslPolicy({.server_name = u"Alice", .flags = kAllowUnknownRoot}), 0u);
  EXPECT_EQ(chain.VerifySslPolicy({.server_name = u"Bob", .flags = kAllowUnknownRoot}),
            static_cast<std::uint32_t>(CERT_E_CN_NO_MATCH));
}

TEST_F(Crypt32Test, WithoutTheLibraryOnlyOwnKeysWork) {
  platform::FreeCrypt32();
  EXPECT_EQ(Load(handler_, kUser, "MY"), kCertStoreFailed);
  EXPECT_EQ(Load(handler_, kPfxFile, KeyPath("certs/rsa.pfx")), kCertStoreFailed);
  EXPECT_EQ(Load(handler_, kPemKeyFile, KeyPath("rsa.pem")), kCertStoreFailed);
  EXPECT_EQ(Load(handler_, kPemKeyFile, KeyPath("p256.pem")), kOk);
  platform::LoadCrypt32();
  EXPECT_EQ(Load(handler_, kPemKeyFile, KeyPath("rsa.pem")), kOk);
}

TEST(SystemLibrary, IsNeverAFileThatWasPlantedOnTheSearchPath) {
  const TempDir dir;
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::filesystem::copy_file(program, dir / "planted.dll");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const ScopeExit go_back([&] { SetCurrentDirectoryW(before.c_str()); });

  EXPECT_TRUE(FreeLibrary(LoadLibraryExW(L"planted.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES)));
  EXPECT_FALSE(platform::SystemLibrary(L"planted.dll"));
  EXPECT_TRUE(platform::SystemLibrary(L"crypt32.dll"));
}

}  // namespace
}  // namespace corvane::test
