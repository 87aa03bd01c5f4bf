#include "api/properties.h"

#include <cassert>
#include <iterator>

#include "core/code_of_call.h"

namespace corvane {
namespace {

using enum ValueType;
using Client = SftpClient;
using Attributes = SftpFileAttributes;
using Getter = decltype(Property::get);
using Setter = decltype(Property::set);

// Each of these makes a getter or a setter of a member, or of anything else that can be called.

Getter Get(auto read) {
  return [read](Client& client, std::int32_t) -> Value { return std::invoke(read, client); };
}

Setter Set(auto write) {
  return [write](Client& client, const Value& value) { return CodeOfCall(write, client, value); };
}

Getter GetSetting(auto field) {
  return Get([field](Client& client) -> Value { return client.settings().*field; });
}

Getter GetEntry(auto field) {
  return [field](Client& client, std::int32_t i) -> Value { return client.dir_list()[i].*field; };
}

Getter GetAttribute(auto field) {
  return Get([field](Client& client) -> Value { return client.GetFileAttributes().*field; });
}

Getter GetTime(SftpFileTime Attributes::* field) {
  return Get([field](Client& client) { return (client.GetFileAttributes().*field).millis; });
}

Getter GetFirewall(auto read) {
  return Get([read](Client& client) -> Value { return std::invoke(read, client.firewall()); });
}

Setter SetFirewall(auto write) {
  return [write](Client& client, const Value& value) {
    return CodeOfCall(write, client.firewall(), value);
  };
}

// In the order of the ids, from 1.
const Property kProperties[] = {
    {CORVANESSH_PROPERTY_IS_LOGGED_ON, kInt, Get(&Client::GetConnected),
     Set(&Client::SetConnected)},

    {CORVANESSH_PROPERTY_LISTING_COUNT, kInt,
     Get([](Client& client) { return client.dir_list().count(); })},
    {CORVANESSH_PROPERTY_LISTING_LINE, kText, GetEntry(&DirEntry::line)},
    {CORVANESSH_PROPERTY_LISTING_NAME, kText, GetEntry(&DirEntry::name)},
    {CORVANESSH_PROPERTY_LISTING_SIZE, kInt64, GetEntry(&DirEntry::size)},
    {CORVANESSH_PROPERTY_LISTING_TIME, kText, GetEntry(&DirEntry::time)},
    {CORVANESSH_PROPERTY_LISTING_IS_DIRECTORY, kInt, GetEntry(&DirEntry::is_directory)},

    {CORVANESSH_PROPERTY_ATTR_ACCESS_TIME, kInt64, GetTime(&Attributes::access_time),
     Set(&Client::SetFileAttributesAccessTime)},
    {CORVANESSH_PROPERTY_ATTR_ACL, kText, GetAttribute(&Attributes::acl),
     Set(&Client::SetFileAttributesAcl)},
    {CORVANESSH_PROPERTY_ATTR_ALLOCATION_SIZE, kInt64, GetAttribute(&Attributes::allocation_size)},
    {CORVANESSH_PROPERTY_ATTR_BITS, kInt, GetAttribute(&Attributes::bits)},
    {CORVANESSH_PROPERTY_ATTR_BITS_VALID, kInt, GetAttribute(&Attributes::bits_valid)},
    {CORVANESSH_PROPERTY_ATTR_CREATE_TIME, kInt64, GetTime(&Attributes::create_time),
     Set(&Client::SetFileAttributesCreateTime)},
    {CORVANESSH_PROPERTY_ATTR_FILE_TYPE, kInt, GetAttribute(&Attributes::file_type)},
    {CORVANESSH_PROPERTY_ATTR_GROUP, kText, GetAttribute(&Attributes::group),
     Set(&Client::SetFileAttributesGroup)},
    {CORVANESSH_PROPERTY_ATTR_IS_DIRECTORY, kInt, GetAttribute(&Attributes::is_directory)},
    {CORVANESSH_PROPERTY_ATTR_MODIFY_TIME, kInt64, GetTime(&Attributes::modify_time),
     Set(&Client::SetFileAttributesModifyTime)},
    {CORVANESSH_PROPERTY_ATTR_OWNER, kText, GetAttribute(&Attributes::owner),
     Set(&Client::SetFileAttributesOwner)},
    {CORVANESSH_PROPERTY_ATTR_PERMISSIONS, kInt, GetAttribute(&Attributes::permissions),
     Set(&Client::SetFileAttributesPermissions)},
    {CORVANESSH_PROPERTY_PERMISSIONS_OCTAL, kText, Get(&Client::GetPermissionsOctal),
     Set(&Client::SetPermissionsOctal)},
    {CORVANESSH_PROPERTY_ATTR_SIZE, kInt64, GetAttribute(&Attributes::size)},
    {CORVANESSH_PROPERTY_REMOTE_FILE_FOUND, kInt, Get(&Client::GetRemoteFileFound)},

    {CORVANESSH_PROPERTY_FIREWALL_AUTO_DETECT, kInt, GetFirewall(&FirewallSettings::GetAutoDetect),
     SetFirewall(&FirewallSettings::SetAutoDetect)},
    {CORVANESSH_PROPERTY_FIREWALL_TYPE, kInt,
     Get([](Client& client) { return static_cast<int>(client.firewall().type()); }),
     SetFirewall(&FirewallSettings::SetType)},
    {CORVANESSH_PROPERTY_FIREWALL_HOST, kText, GetFirewall(&FirewallSettings::HostIpText),
     SetFirewall(&FirewallSettings::SetHost)},
    {CORVANESSH_PROPERTY_FIREWALL_PASSWORD, kText, GetFirewall(&FirewallSettings::password),
     SetFirewall(&FirewallSettings::SetPassword)},
    {CORVANESSH_PROPERTY_FIREWALL_PORT, kInt, GetFirewall(&FirewallSettings::port),
     SetFirewall(&FirewallSettings::SetPort)},
    {CORVANESSH_PROPERTY_FIREWALL_USER, kText, GetFirewall(&FirewallSettings::user),
     SetFirewall(&FirewallSettings::SetUser)},

    {CORVANESSH_PROPERTY_ACTION_IDLE, kInt, Get(&Client::action_idle)},
    {CORVANESSH_PROPERTY_LOCAL_FILE, kText, Get(&Client::local_file), Set(&Client::set_local_file)},
    {CORVANESSH_PROPERTY_LOCAL_HOST, kText, Get(&Client::GetLocalHost), Set(&Client::SetLocalHost)},
    {CORVANESSH_PROPERTY_LOCAL_PORT, kInt, Get(&Client::GetLocalPort), Set(&Client::SetLocalPort)},
    {CORVANESSH_PROPERTY_OVERWRITE, kInt, Get(&Client::overwrite), Set(&Client::set_overwrite)},
    {CORVANESSH_PROPERTY_REMOTE_FILE, kText, Get(&Client::remote_file),
     Set(&Client::SetRemoteFile)},
    {CORVANESSH_PROPERTY_REMOTE_PATH, kText, Get(&Client::remote_path),
     Set(&Client::SetRemotePath)},

    {CORVANESSH_PROPERTY_TRUSTED_HOST_KEY, kBytes, Get(&Client::GetTrustedHostKey),
     Set(&Client::SetTrustedHostKey)},
    {CORVANESSH_PROPERTY_USER_AUTH_MODE, kInt, Get(&Client::user_auth_mode),
     Set(&Client::set_user_auth_mode)},
    {CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED, kBytes, Get(&Client::GetClientKeyEncoded),
     Set(&Client::SetClientKeyEncoded)},
    {CORVANESSH_PROPERTY_CLIENT_KEY_STORE, kBytes, Get(&Client::client_key_store),
     Set(&Client::SetClientKeyStore)},
    {CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD, kText, Get(&Client::client_key_store_password),
     Set(&Client::set_client_key_store_password)},
    {CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, kInt, Get(&Client::client_key_store_type),
     Set(&Client::set_client_key_store_type)},
    {CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, kText, Get(&Client::GetClientKeySubject),
     Set(&Client::SetClientKeySubject)},

    {CORVANESSH_PROPERTY_SSH_COMPRESSION_ALGORITHMS, kText,
     GetSetting(&SessionSettings::compression_algorithms), Set(&Client::SetCompressionAlgorithms)},
    {CORVANESSH_PROPERTY_SSH_ENCRYPTION_ALGORITHMS, kText,
     GetSetting(&SessionSettings::encryption_algorithms), Set(&Client::SetEncryptionAlgorithms)},
    {CORVANESSH_PROPERTY_SSH_HOST, kText, GetSetting(&SessionSettings::host),
     Set(&Client::set_ssh_host)},
    {CORVANESSH_PROPERTY_LOGON_PASSWORD, kText, Get(&Client::logon_password),
     Set(&Client::set_logon_password)},
    {CORVANESSH_PROPERTY_SERVER_PORT, kInt, GetSetting(&SessionSettings::port),
     Set(&Client::set_server_port)},
    {CORVANESSH_PROPERTY_LOGON_USER, kText, Get(&Client::logon_user), Set(&Client::set_logon_user)},
    {CORVANESSH_PROPERTY_START_BYTE, kInt64, Get(&Client::start_byte),
     Set(&Client::set_start_byte)},
    {CORVANESSH_PROPERTY_TIMEOUT_SECONDS, kInt, Get(&Client::GetTimeout), Set(&Client::SetTimeout)},
};
static_assert(std::size(kProperties) == kLastPropertyId);

}  // namespace

const Property* FindProperty(std::int32_t id) {
  if (id < 1 || id > kLastPropertyId) return nullptr;
  const Property& property = kProperties[id - 1];
  assert(property.id == id);
  return &property;
}

void SetPropertyDefaults(SftpClient& client) {
  constexpr std::int32_t kTimeoutSeconds = 60;
  client.set_overwrite(false);
  IgnoreError(client.SetRemotePath(""));
  IgnoreError(client.SetCompressionAlgorithms("none,zlib"));
  client.SetTimeout(kTimeoutSeconds);
}

}  // namespace corvane
