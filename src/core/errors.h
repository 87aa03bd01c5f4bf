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

// Big numbers and key objects.
inline constexpr int kRandomFailed = CORVANESSH_ERROR_RANDOM_FAILED;

// Key files and DER.
inline constexpr int kWrongKeyFileKind = CORVANESSH_ERROR_WRONG_KEY_FILE_KIND;

// Certificates and their stores.
inline constexpr int kNoCertificateSelected = CORVANESSH_ERROR_NO_CERTIFICATE_SELECTED;

// TLS and security packages.
inline constexpr int kSecurityLibraryMissing = CORVANESSH_ERROR_SECURITY_LIBRARY_MISSING;

// SSH.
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
