// The result codes, under the names that they have inside. The public header describes them.

#pragma once

#include "corvanessh/sftp.h"

// Returns from the calling function when `expression` gives any code but kOk.
#define RETURN_IF_ERROR(expression)                                 \
  do {                                                              \
    if (const int failure_code = (expression)) return failure_code; \
  } while (false)

namespace corvane {

// Says that a result is dropped on purpose.
constexpr void IgnoreError(int /*code*/) {}

inline constexpr int kOk = CORVANESSH_OK;

// General.
inline constexpr int kRefused = CORVANESSH_ERROR_REFUSED;
inline constexpr int kUnknownAction = CORVANESSH_ERROR_UNKNOWN_ACTION;

// Local files.
inline constexpr int kFileTimesFailed = CORVANESSH_ERROR_FILE_TIMES_FAILED;
inline constexpr int kFileOpenFailed = CORVANESSH_ERROR_FILE_OPEN_FAILED;
inline constexpr int kFileCreateFailed = CORVANESSH_ERROR_FILE_CREATE_FAILED;
inline constexpr int kFileNotOpen = CORVANESSH_ERROR_FILE_NOT_OPEN;
inline constexpr int kFileReadFailed = CORVANESSH_ERROR_FILE_READ_FAILED;
inline constexpr int kFileWriteFailed = CORVANESSH_ERROR_FILE_WRITE_FAILED;
inline constexpr int kFileSeekFailed = CORVANESSH_ERROR_FILE_SEEK_FAILED;
inline constexpr int kFileTooShort = CORVANESSH_ERROR_FILE_TOO_SHORT;

// The connection and its settings.
inline constexpr int kRemotePortInUse = CORVANESSH_ERROR_REMOTE_PORT_IN_USE;
inline constexpr int kRemoteHostInUse = CORVANESSH_ERROR_REMOTE_HOST_IN_USE;
inline constexpr int kLocalPortInUse = CORVANESSH_ERROR_LOCAL_PORT_IN_USE;
inline constexpr int kLineLengthInUse = CORVANESSH_ERROR_LINE_LENGTH_IN_USE;
inline constexpr int kWaitModeInUse = CORVANESSH_ERROR_WAIT_MODE_IN_USE;
inline constexpr int kInvalidAddress = CORVANESSH_ERROR_INVALID_ADDRESS;
inline constexpr int kAlreadyConnected = CORVANESSH_ERROR_ALREADY_CONNECTED;
inline constexpr int kInvalidPort = CORVANESSH_ERROR_INVALID_PORT;
inline constexpr int kFirewallFailed = CORVANESSH_ERROR_FIREWALL_FAILED;
inline constexpr int kBusy = CORVANESSH_ERROR_BUSY;

// Calls and values.
inline constexpr int kOutOfMemory = CORVANESSH_ERROR_OUT_OF_MEMORY;
inline constexpr int kInvalidValue = CORVANESSH_ERROR_INVALID_VALUE;
inline constexpr int kBadIndex = CORVANESSH_ERROR_BAD_INDEX;
inline constexpr int kInterrupted = CORVANESSH_ERROR_INTERRUPTED;
inline constexpr int kNotAvailable = CORVANESSH_ERROR_NOT_AVAILABLE;
inline constexpr int kIndexOutOfRange = CORVANESSH_ERROR_INDEX_OUT_OF_RANGE;
inline constexpr int kConversionFailed = CORVANESSH_ERROR_CONVERSION_FAILED;
inline constexpr int kBufferOverflow = CORVANESSH_ERROR_BUFFER_OVERFLOW;

// Hashes and ciphers.
inline constexpr int kUnknownAlgorithm = CORVANESSH_ERROR_UNKNOWN_ALGORITHM;
inline constexpr int kUnknownCipherMode = CORVANESSH_ERROR_UNKNOWN_CIPHER_MODE;
inline constexpr int kPartialBlock = CORVANESSH_ERROR_PARTIAL_BLOCK;
inline constexpr int kInvalidPadding = CORVANESSH_ERROR_INVALID_PADDING;
inline constexpr int kInvalidKeyLength = CORVANESSH_ERROR_INVALID_KEY_LENGTH;
inline constexpr int kInvalidIvLength = CORVANESSH_ERROR_INVALID_IV_LENGTH;
inline constexpr int kTooShortToSteal = CORVANESSH_ERROR_TOO_SHORT_TO_STEAL;
inline constexpr int kTagMissing = CORVANESSH_ERROR_TAG_MISSING;
inline constexpr int kInvalidTagLength = CORVANESSH_ERROR_INVALID_TAG_LENGTH;
inline constexpr int kTagMismatch = CORVANESSH_ERROR_TAG_MISMATCH;
inline constexpr int kPlaintextTooLong = CORVANESSH_ERROR_PLAINTEXT_TOO_LONG;
inline constexpr int kGcmTagDiffers = CORVANESSH_ERROR_GCM_TAG_DIFFERS;
inline constexpr int kGcmCounterSpent = CORVANESSH_ERROR_GCM_COUNTER_SPENT;

// Big numbers and key objects.
inline constexpr int kNoProviderContext = CORVANESSH_ERROR_NO_PROVIDER_CONTEXT;
inline constexpr int kRandomFailed = CORVANESSH_ERROR_RANDOM_FAILED;
inline constexpr int kDsaInvalidKey = CORVANESSH_ERROR_DSA_INVALID_KEY;
inline constexpr int kDsaNoData = CORVANESSH_ERROR_DSA_NO_DATA;
inline constexpr int kDsaNoParameters = CORVANESSH_ERROR_DSA_NO_PARAMETERS;
inline constexpr int kDsaNoPrivateKey = CORVANESSH_ERROR_DSA_NO_PRIVATE_KEY;
inline constexpr int kDsaNoSignature = CORVANESSH_ERROR_DSA_NO_SIGNATURE;
inline constexpr int kDsaInvalidKeySize = CORVANESSH_ERROR_DSA_INVALID_KEY_SIZE;
inline constexpr int kEcInvalidKey = CORVANESSH_ERROR_EC_INVALID_KEY;
inline constexpr int kEcNoData = CORVANESSH_ERROR_EC_NO_DATA;
inline constexpr int kEcNoPublicKey = CORVANESSH_ERROR_EC_NO_PUBLIC_KEY;
inline constexpr int kEcNoPrivateKey = CORVANESSH_ERROR_EC_NO_PRIVATE_KEY;
inline constexpr int kEcNoSignature = CORVANESSH_ERROR_EC_NO_SIGNATURE;
inline constexpr int kEcInvalidSeed = CORVANESSH_ERROR_EC_INVALID_SEED;
inline constexpr int kEcNoLabel = CORVANESSH_ERROR_EC_NO_LABEL;
inline constexpr int kNotInvertible = CORVANESSH_ERROR_NOT_INVERTIBLE;
inline constexpr int kModulusNotPositive = CORVANESSH_ERROR_MODULUS_NOT_POSITIVE;
inline constexpr int kNegativeExponent = CORVANESSH_ERROR_NEGATIVE_EXPONENT;

// Key files and DER.
inline constexpr int kInvalidKey = CORVANESSH_ERROR_INVALID_KEY;
inline constexpr int kDecodingFailed = CORVANESSH_ERROR_DECODING_FAILED;
inline constexpr int kDerCannotEncode = CORVANESSH_ERROR_DER_CANNOT_ENCODE;
inline constexpr int kDerMalformed = CORVANESSH_ERROR_DER_MALFORMED;
inline constexpr int kDerNoSuchElement = CORVANESSH_ERROR_DER_NO_SUCH_ELEMENT;
inline constexpr int kInvalidPublicKeyText = CORVANESSH_ERROR_INVALID_PUBLIC_KEY_TEXT;
inline constexpr int kUnknownDigest = CORVANESSH_ERROR_UNKNOWN_DIGEST;
inline constexpr int kWrongKeyFileKind = CORVANESSH_ERROR_WRONG_KEY_FILE_KIND;

// Certificates and their stores.
inline constexpr int kNoCertificateSelected = CORVANESSH_ERROR_NO_CERTIFICATE_SELECTED;
inline constexpr int kCertStoreFailed = CORVANESSH_ERROR_CERT_STORE_FAILED;
inline constexpr int kCertificateNotFound = CORVANESSH_ERROR_CERTIFICATE_NOT_FOUND;
inline constexpr int kCertChainFailed = CORVANESSH_ERROR_CERT_CHAIN_FAILED;
inline constexpr int kStoreListFailed = CORVANESSH_ERROR_STORE_LIST_FAILED;
inline constexpr int kWrongKeyAlgorithm = CORVANESSH_ERROR_WRONG_KEY_ALGORITHM;
inline constexpr int kInvalidExtensionIndex = CORVANESSH_ERROR_INVALID_EXTENSION_INDEX;
inline constexpr int kKeyExportFailed = CORVANESSH_ERROR_KEY_EXPORT_FAILED;

// TLS and security packages.
inline constexpr int kSecurityLibraryMissing = CORVANESSH_ERROR_SECURITY_LIBRARY_MISSING;
inline constexpr int kTlsCredentialsFailed = CORVANESSH_ERROR_TLS_CREDENTIALS_FAILED;
inline constexpr int kTlsChainMissing = CORVANESSH_ERROR_TLS_CHAIN_MISSING;
inline constexpr int kTlsHandshakeFailed = CORVANESSH_ERROR_TLS_HANDSHAKE_FAILED;
inline constexpr int kTlsCertificateRejected = CORVANESSH_ERROR_TLS_CERTIFICATE_REJECTED;
inline constexpr int kTlsCertificateMissing = CORVANESSH_ERROR_TLS_CERTIFICATE_MISSING;
inline constexpr int kTlsEncryptionFailed = CORVANESSH_ERROR_TLS_ENCRYPTION_FAILED;
inline constexpr int kTlsDecryptionFailed = CORVANESSH_ERROR_TLS_DECRYPTION_FAILED;
inline constexpr int kTlsInvalidServerName = CORVANESSH_ERROR_TLS_INVALID_SERVER_NAME;
inline constexpr int kCredentialsFailed = CORVANESSH_ERROR_CREDENTIALS_FAILED;
inline constexpr int kSecurityContextFailed = CORVANESSH_ERROR_SECURITY_CONTEXT_FAILED;
inline constexpr int kFirstTokenFailed = CORVANESSH_ERROR_FIRST_TOKEN_FAILED;
inline constexpr int kTokenTooLarge = CORVANESSH_ERROR_TOKEN_TOO_LARGE;

// SSH.
inline constexpr int kCipherProviderMissing = CORVANESSH_ERROR_CIPHER_PROVIDER_MISSING;
inline constexpr int kDisconnected = CORVANESSH_ERROR_DISCONNECTED;
inline constexpr int kBadServerVersion = CORVANESSH_ERROR_BAD_SERVER_VERSION;
inline constexpr int kNoCommonAlgorithm = CORVANESSH_ERROR_NO_COMMON_ALGORITHM;
inline constexpr int kNoKnownAlgorithm = CORVANESSH_ERROR_NO_KNOWN_ALGORITHM;
inline constexpr int kKeyImportFailed = CORVANESSH_ERROR_KEY_IMPORT_FAILED;
inline constexpr int kUnexpectedKeyType = CORVANESSH_ERROR_UNEXPECTED_KEY_TYPE;
inline constexpr int kSignatureFailed = CORVANESSH_ERROR_SIGNATURE_FAILED;
inline constexpr int kEncryptionFailed = CORVANESSH_ERROR_ENCRYPTION_FAILED;
inline constexpr int kDecryptionFailed = CORVANESSH_ERROR_DECRYPTION_FAILED;
inline constexpr int kCompressionFailed = CORVANESSH_ERROR_COMPRESSION_FAILED;
inline constexpr int kChannelOpenFailed = CORVANESSH_ERROR_CHANNEL_OPEN_FAILED;
inline constexpr int kInvalidChannelId = CORVANESSH_ERROR_INVALID_CHANNEL_ID;
inline constexpr int kUnknownChannel = CORVANESSH_ERROR_UNKNOWN_CHANNEL;
inline constexpr int kHostKeyRejected = CORVANESSH_ERROR_HOST_KEY_REJECTED;
inline constexpr int kHostKeyUnverified = CORVANESSH_ERROR_HOST_KEY_UNVERIFIED;
inline constexpr int kAuthenticationFailed = CORVANESSH_ERROR_AUTHENTICATION_FAILED;
inline constexpr int kChannelRequestFailed = CORVANESSH_ERROR_CHANNEL_REQUEST_FAILED;
inline constexpr int kReconnectionStopped = CORVANESSH_ERROR_RECONNECTION_STOPPED;
inline constexpr int kEndOfData = CORVANESSH_ERROR_END_OF_DATA;
inline constexpr int kInvalidPacketLength = CORVANESSH_ERROR_INVALID_PACKET_LENGTH;
inline constexpr int kProtocolViolation = CORVANESSH_ERROR_PROTOCOL_VIOLATION;
inline constexpr int kMalformedMessage = CORVANESSH_ERROR_MALFORMED_MESSAGE;
inline constexpr int kSendWouldBlock = CORVANESSH_ERROR_SEND_WOULD_BLOCK;
inline constexpr int kKeyExchangeRunning = CORVANESSH_ERROR_KEY_EXCHANGE_RUNNING;
inline constexpr int kNoSigningAlgorithm = CORVANESSH_ERROR_NO_SIGNING_ALGORITHM;
inline constexpr int kUnknownRequestField = CORVANESSH_ERROR_UNKNOWN_REQUEST_FIELD;

// SFTP.
inline constexpr int kSftpInvalidAttributes = CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES;
inline constexpr int kSftpRequestFailed = CORVANESSH_ERROR_SFTP_REQUEST_FAILED;
inline constexpr int kSftpRenameUnsupported = CORVANESSH_ERROR_SFTP_RENAME_UNSUPPORTED;
inline constexpr int kSftpInvalidReply = CORVANESSH_ERROR_SFTP_INVALID_REPLY;
inline constexpr int kSftpPathNotFound = CORVANESSH_ERROR_SFTP_PATH_NOT_FOUND;
inline constexpr int kSftpFileMissing = CORVANESSH_ERROR_SFTP_FILE_MISSING;
inline constexpr int kSftpLocalFileExists = CORVANESSH_ERROR_SFTP_LOCAL_FILE_EXISTS;

}  // namespace corvane
