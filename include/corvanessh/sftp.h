/*
 * Corvane SSH: an SFTP client behind ten C functions. docs/reference.md describes each id, setting
 * and code in full.
 *
 * Threads.  An object belongs to the thread that created it. Call it only from there; its events
 * arrive there too. Objects on different threads are independent, and the library starts no
 * threads of its own.
 *
 * Blocking.  A method returns when its work is done. Meanwhile it dispatches the thread's window
 * messages (unless the setting UseWindowsMessages is off) and raises events. An event may call
 * anything, CorvaneSSH_SFTP_Destroy included; a second file action is refused with
 * CORVANESSH_ERROR_BUSY. No exception and no longjmp may leave the callback.
 *
 * Errors.  CorvaneSSH_SFTP_Set and CorvaneSSH_SFTP_Do return 0 or a code, and leave a text for
 * CorvaneSSH_SFTP_GetLastError. The text may outlive its failure: go by the code.
 *
 * Values.      from Get                in Set            in a slot of Do or of an event
 *   int, bool  the value               the value         the value
 *   int64      a pointer to it         a pointer to it   a pointer to it
 *   text       a pointer               a pointer         a pointer
 *   bytes      a pointer, and *length  with length       a pointer, and the slot's length
 * A text ends with a NUL. A null text is the empty one.
 *
 * Forms.  Texts are in the code page of the CodePage setting, by default the system's. Add
 * CORVANESSH_FORM_WIDE to an id to exchange UTF-16 instead; it is converted through that code
 * page, so set CodePage=65001 to lose nothing. Bytes are then converted like text and counted in
 * UTF-16 units, except those that a method returns.
 *
 * Lifetimes.  The library copies what it is given. What it returns stays its own: a property's
 * value is valid until that property is changed or read again, a method's result until that
 * method is called again, and an event's parameters until the callback returns.
 */

#ifndef CORVANESSH_SFTP_H
#define CORVANESSH_SFTP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CorvaneSSH_SFTP CorvaneSSH_SFTP;

/*
 * Receives every event. Return 0, or CORVANESSH_REPEAT_WIDE to get the same event again in the
 * wide form. To answer, replace the slot that the event marks as in/out; a text put there must
 * still be valid when the callback has returned.
 */
typedef int32_t (*CorvaneSSH_SFTP_EventCallback)(void* user_data, int32_t event_id,
                                                 int32_t param_count, int64_t* params,
                                                 int32_t* param_lengths);

/* Loading and unloading the DLL runs these two; a host need not. No object may outlive the last. */
int32_t CorvaneSSH_SFTP_StaticInit(void* module_instance);
int32_t CorvaneSSH_SFTP_StaticDestroy(void);

/* A new object, or null when memory has run out. The callback may be null. */
CorvaneSSH_SFTP* CorvaneSSH_SFTP_Create(CorvaneSSH_SFTP_EventCallback callback, void* user_data,
                                        void* reserved);

/*
 * Closes the connection and frees the object, without any further event. Called from an event, it
 * makes the running call return CORVANESSH_ERROR_INTERRUPTED.
 */
int32_t CorvaneSSH_SFTP_Destroy(CorvaneSSH_SFTP* object);

/* Reads a property and clears the last error code. `length` may be null. */
intptr_t CorvaneSSH_SFTP_Get(CorvaneSSH_SFTP* object, int32_t property_id, intptr_t index,
                             int32_t* length);

/* Writes a property. `index` is not used, and `length` only for bytes. */
int32_t CorvaneSSH_SFTP_Set(CorvaneSSH_SFTP* object, int32_t property_id, intptr_t index,
                            intptr_t value, int32_t length);

/*
 * Runs a method. The arrays need a slot for each of its parameters and for its result. An unknown
 * id does nothing and returns 0.
 */
int32_t CorvaneSSH_SFTP_Do(CorvaneSSH_SFTP* object, int32_t method_id, int32_t param_count,
                           int64_t* params, int32_t* param_lengths);

/* CORVANESSH_ERROR_BAD_INDEX when the property is indexed and has no such entry, else 0. */
int32_t CorvaneSSH_SFTP_CheckIndex(CorvaneSSH_SFTP* object, int32_t property_id, int32_t index);

/* The last error text, never wide; valid until the next call on the object. */
const char* CorvaneSSH_SFTP_GetLastError(CorvaneSSH_SFTP* object);
int32_t CorvaneSSH_SFTP_GetLastErrorCode(CorvaneSSH_SFTP* object);

/* What may be added to an id, and the callback's request for the wide form. */
enum {
  CORVANESSH_FORM_WIDE = 10000,
  CORVANESSH_FORM_BYTES = 20000, /* In Set like the plain id, in Get like the wide form. */
  CORVANESSH_REPEAT_WIDE = -10000
};

/* Properties. */
enum {
  CORVANESSH_PROPERTY_VERSION = 0,      /* text, read-only, never wide */
  CORVANESSH_PROPERTY_IS_LOGGED_ON = 1, /* bool: setting it logs on or off */

  /* The result of the last listing. The line is the long form that the server sends. */
  CORVANESSH_PROPERTY_LISTING_COUNT = 2,        /* int, read-only */
  CORVANESSH_PROPERTY_LISTING_LINE = 3,         /* text, indexed, read-only */
  CORVANESSH_PROPERTY_LISTING_NAME = 4,         /* text, indexed, read-only */
  CORVANESSH_PROPERTY_LISTING_SIZE = 5,         /* int64, indexed, read-only */
  CORVANESSH_PROPERTY_LISTING_TIME = 6,         /* text, indexed, read-only */
  CORVANESSH_PROPERTY_LISTING_IS_DIRECTORY = 7, /* bool, indexed, read-only */

  /*
   * The attributes of the remote file, fetched at their first use and sent back by
   * CORVANESSH_METHOD_STORE_ATTRIBUTES. Times are milliseconds since 1970 UTC.
   */
  CORVANESSH_PROPERTY_ATTR_ACCESS_TIME = 8,      /* int64 */
  CORVANESSH_PROPERTY_ATTR_ACL = 9,              /* text */
  CORVANESSH_PROPERTY_ATTR_ALLOCATION_SIZE = 10, /* int64, read-only */
  CORVANESSH_PROPERTY_ATTR_BITS = 11,            /* int, read-only */
  CORVANESSH_PROPERTY_ATTR_BITS_VALID = 12,      /* int, read-only */
  CORVANESSH_PROPERTY_ATTR_CREATE_TIME = 13,     /* int64 */
  CORVANESSH_PROPERTY_ATTR_FILE_TYPE = 14,       /* int, read-only */
  CORVANESSH_PROPERTY_ATTR_GROUP = 15,           /* text */
  CORVANESSH_PROPERTY_ATTR_IS_DIRECTORY = 16,    /* bool, read-only */
  CORVANESSH_PROPERTY_ATTR_MODIFY_TIME = 17,     /* int64 */
  CORVANESSH_PROPERTY_ATTR_OWNER = 18,           /* text */
  CORVANESSH_PROPERTY_ATTR_PERMISSIONS = 19,     /* int */
  CORVANESSH_PROPERTY_PERMISSIONS_OCTAL = 20,    /* text */
  CORVANESSH_PROPERTY_ATTR_SIZE = 21,            /* int64, read-only */
  CORVANESSH_PROPERTY_REMOTE_FILE_FOUND = 22,    /* bool, read-only; does not log on */

  /* The proxy. Setting auto-detection, even to off, clears its host and port. */
  CORVANESSH_PROPERTY_FIREWALL_AUTO_DETECT = 23, /* bool */
  CORVANESSH_PROPERTY_FIREWALL_TYPE = 24,        /* int */
  CORVANESSH_PROPERTY_FIREWALL_HOST = 25,        /* text */
  CORVANESSH_PROPERTY_FIREWALL_PASSWORD = 26,    /* text */
  CORVANESSH_PROPERTY_FIREWALL_PORT = 27,        /* int */
  CORVANESSH_PROPERTY_FIREWALL_USER = 28,        /* text */

  /*
   * What the methods work on. The remote file is also the mask of a listing, and a relative
   * remote path is joined to the present one. The local host and port are those to connect from.
   */
  CORVANESSH_PROPERTY_ACTION_IDLE = 29, /* bool, read-only: no operation is running */
  CORVANESSH_PROPERTY_LOCAL_FILE = 30,  /* text */
  CORVANESSH_PROPERTY_LOCAL_HOST = 31,  /* text */
  CORVANESSH_PROPERTY_LOCAL_PORT = 32,  /* int */
  CORVANESSH_PROPERTY_OVERWRITE = 33,   /* bool */
  CORVANESSH_PROPERTY_REMOTE_FILE = 34, /* text */
  CORVANESSH_PROPERTY_REMOTE_PATH = 35, /* text */

  /* Who is who. The trusted host key is an X.509 certificate, never an SSH public key. */
  CORVANESSH_PROPERTY_TRUSTED_HOST_KEY = 36,          /* bytes */
  CORVANESSH_PROPERTY_USER_AUTH_MODE = 37,            /* int */
  CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED = 38,        /* bytes */
  CORVANESSH_PROPERTY_CLIENT_KEY_STORE = 39,          /* bytes */
  CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD = 40, /* text */
  CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE = 41,     /* int */
  CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT = 42,        /* text */

  /* The connection. Algorithms are names between commas, the preferred one first. */
  CORVANESSH_PROPERTY_SSH_COMPRESSION_ALGORITHMS = 43, /* text */
  CORVANESSH_PROPERTY_SSH_ENCRYPTION_ALGORITHMS = 44,  /* text */
  CORVANESSH_PROPERTY_SSH_HOST = 45,                   /* text */
  CORVANESSH_PROPERTY_LOGON_PASSWORD = 46,             /* text */
  CORVANESSH_PROPERTY_SERVER_PORT = 47,                /* int */
  CORVANESSH_PROPERTY_LOGON_USER = 48,                 /* text */
  CORVANESSH_PROPERTY_START_BYTE = 49,                 /* int64: where a transfer resumes */
  CORVANESSH_PROPERTY_TIMEOUT_SECONDS = 50,            /* int: of silence; 0 is for ever */
  CORVANESSH_PROPERTY_CODE_PAGE = 2010                 /* int, read-only */
};

/* Methods, with their slots. Those that are not marked are texts; a result takes the next slot. */
enum {
  CORVANESSH_METHOD_APPEND_FILE = 2,        /* Uploads to the end of the remote file. */
  CORVANESSH_METHOD_APPLY_SETTING = 3,      /* "Name=value" or "Name" -> answer */
  CORVANESSH_METHOD_HEX_TO_BYTES = 4,       /* hex -> bytes */
  CORVANESSH_METHOD_REMOVE_FILE = 5,        /* name */
  CORVANESSH_METHOD_SERVICE_EVENTS = 6,     /* One step of waiting; keep-alive and reconnection. */
  CORVANESSH_METHOD_DOWNLOAD_FILE = 7,      /* The queue, or else the remote file. */
  CORVANESSH_METHOD_BYTES_TO_HEX = 8,       /* bytes -> hex */
  CORVANESSH_METHOD_READ_REQUEST_FIELD = 9, /* bytes, field -> value */
  CORVANESSH_METHOD_READ_REQUEST_FIELD_BYTES = 10, /* bytes, field -> bytes */
  CORVANESSH_METHOD_ABORT = 11,           /* Ends a transfer or listing, or else the connection. */
  CORVANESSH_METHOD_LIST_REMOTE_DIR = 12, /* The remote path, with the remote file as a mask. */
  CORVANESSH_METHOD_CREATE_REMOTE_DIR = 13, /* path */
  CORVANESSH_METHOD_ENQUEUE_TRANSFER = 14,  /* local file, remote file */
  CORVANESSH_METHOD_REMOVE_REMOTE_DIR = 15, /* path */
  CORVANESSH_METHOD_RENAME_REMOTE = 16,     /* new name */
  CORVANESSH_METHOD_RESET_SESSION = 17,     /* Logs off, forgets much, and turns Overwrite on. */
  CORVANESSH_METHOD_CLEAR_TRANSFER_QUEUE = 18,
  CORVANESSH_METHOD_APPEND_REQUEST_FIELD = 20, /* bytes, type, value -> bytes */
  CORVANESSH_METHOD_LOG_OFF = 22,
  CORVANESSH_METHOD_LOG_ON = 23,           /* host, int port */
  CORVANESSH_METHOD_STORE_ATTRIBUTES = 24, /* Sends the ATTR properties to the server. */
  CORVANESSH_METHOD_UPLOAD_FILE = 25       /* The queue, or else the local file. */
};

/* Events, with their slots. Those that are not marked are texts. */
enum {
  /* Connecting is over, or has failed: int code, text */
  CORVANESSH_EVENT_LINK_UP = 1,
  /* A step of the connection to the proxy or the server: step, int code, text */
  CORVANESSH_EVENT_LINK_STEP = 2,
  /* line, name, bool is directory, int64 size, time modified */
  CORVANESSH_EVENT_LISTING_ENTRY = 3,
  /* The connection has ended: int code, text */
  CORVANESSH_EVENT_LINK_DOWN = 4,
  /* Also after a cancelled file, and a listing: int direction, local file, remote file */
  CORVANESSH_EVENT_TRANSFER_DONE = 5,
  /* A failure such as that of a queued file: int code, text, local file, remote file */
  CORVANESSH_EVENT_BACKGROUND_ERROR = 6,
  /* For a custom logon: the server's message in hex, to be replaced by the host's (in/out) */
  CORVANESSH_EVENT_AUTH_PACKET = 7,
  /* name, instruction, prompt, response (in/out), bool echo */
  CORVANESSH_EVENT_AUTH_PROMPT = 8,
  /* bytes key, MD5 fingerprint, algorithm, subject, issuer, note, bool accept (in/out) */
  CORVANESSH_EVENT_HOST_KEY_CHECK = 9,
  /* A line for a log: text */
  CORVANESSH_EVENT_STATUS_TEXT = 10,
  /* Also before a listing: int direction, local file, remote file */
  CORVANESSH_EVENT_TRANSFER_BEGIN = 11,
  /*
   * For each block; cancelling is no failure: int direction, local file, remote file, int64 count,
   * int percent or -1, bytes block, bool cancel (in/out)
   */
  CORVANESSH_EVENT_TRANSFER_PROGRESS = 12
};

/* The direction in transfer events. */
enum { CORVANESSH_DIRECTION_UPLOAD = 0, CORVANESSH_DIRECTION_DOWNLOAD = 1 };

/* The TransferMode setting. */
enum { CORVANESSH_TRANSFER_BINARY = 0, CORVANESSH_TRANSFER_TEXT = 1 };

/* CORVANESSH_PROPERTY_FIREWALL_TYPE. */
enum {
  CORVANESSH_FIREWALL_NONE = 0,
  CORVANESSH_FIREWALL_HTTP = 1, /* With Basic authentication when a user or password is set. */
  CORVANESSH_FIREWALL_SOCKS4 = 2,
  CORVANESSH_FIREWALL_SOCKS5 = 3,
  CORVANESSH_FIREWALL_HTTP_NTLM = 4,
  CORVANESSH_FIREWALL_HTTP_NEGOTIATE = 5,
  CORVANESSH_FIREWALL_HTTP_DIGEST = 6
};

/* CORVANESSH_PROPERTY_USER_AUTH_MODE. Any other value acts as the standard one. */
enum {
  CORVANESSH_AUTH_STANDARD = 2, /* Public key, password, keyboard-interactive. */
  CORVANESSH_AUTH_GSSAPI = 5,   /* Those, and Kerberos or NTLM. */
  CORVANESSH_AUTH_CUSTOM = 6    /* The host writes the packets, in CORVANESSH_EVENT_AUTH_PACKET. */
};

/*
 * CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE: what CORVANESSH_PROPERTY_CLIENT_KEY_STORE holds. Set
 * the type, the store and its password first; setting the subject ("*" for any) then loads the key.
 */
enum {
  CORVANESSH_STORE_USER = 0,    /* The name of a system store of the current user, such as "MY". */
  CORVANESSH_STORE_MACHINE = 1, /* The name of a system store of the machine. */
  CORVANESSH_STORE_PFX_FILE = 2,
  CORVANESSH_STORE_PFX_BYTES = 3,    /* Binary or Base64. */
  CORVANESSH_STORE_PEM_KEY_FILE = 6, /* PEM, PKCS #8, SSH2 or PuTTY; PEM may add the certificate. */
  CORVANESSH_STORE_PEM_KEY_BYTES = 7,
  CORVANESSH_STORE_PUBLIC_KEY_FILE = 8,
  CORVANESSH_STORE_PUBLIC_KEY_BYTES = 9,
  CORVANESSH_STORE_SSH_PUBLIC_KEY_BYTES = 10,
  CORVANESSH_STORE_PKCS7_FILE = 11,
  CORVANESSH_STORE_PKCS7_BYTES = 12,
  CORVANESSH_STORE_SSH_PUBLIC_KEY_FILE = 13,
  CORVANESSH_STORE_PPK_FILE = 14, /* These two read the same as 6 and 7. */
  CORVANESSH_STORE_PPK_BYTES = 15,
  CORVANESSH_STORE_XML_KEY_FILE = 16,
  CORVANESSH_STORE_XML_KEY_BYTES = 17
};

/* The GSSAPIMechanisms setting. */
enum { CORVANESSH_GSSAPI_BOTH = 0, CORVANESSH_GSSAPI_KERBEROS = 1, CORVANESSH_GSSAPI_NTLM = 2 };

/* CORVANESSH_PROPERTY_ATTR_FILE_TYPE, which servers send from SFTP version 4 on. */
enum {
  CORVANESSH_FILE_REGULAR = 1,
  CORVANESSH_FILE_DIRECTORY = 2,
  CORVANESSH_FILE_SYMLINK = 3,
  CORVANESSH_FILE_SPECIAL = 4,
  CORVANESSH_FILE_UNKNOWN = 5,
  CORVANESSH_FILE_SOCKET = 6,
  CORVANESSH_FILE_CHAR_DEVICE = 7,
  CORVANESSH_FILE_BLOCK_DEVICE = 8,
  CORVANESSH_FILE_FIFO = 9
};

/*
 * Result codes. Some numbers have two meanings; the text tells which. Codes from 10004 to 11004
 * are those of Windows Sockets.
 */
enum {
  /* General. */
  CORVANESSH_ERROR_REFUSED = -1, /* Unknown setting, read-only property or missing pointer. */
  CORVANESSH_ERROR_UNKNOWN_ACTION = -99, /* Only between the layers of the library. */

  /* Local files. */
  CORVANESSH_ERROR_FILE_TIMES_FAILED = 1,  /* The times cannot be read or set. */
  CORVANESSH_ERROR_FILE_OPEN_FAILED = 3,   /* Cannot be opened for reading. */
  CORVANESSH_ERROR_FILE_CREATE_FAILED = 4, /* Cannot be opened or created for writing. */
  CORVANESSH_ERROR_FILE_NOT_OPEN = 5,
  CORVANESSH_ERROR_FILE_READ_FAILED = 6,
  CORVANESSH_ERROR_FILE_WRITE_FAILED = 7,
  CORVANESSH_ERROR_FILE_SEEK_FAILED = 8,
  CORVANESSH_ERROR_FILE_TOO_SHORT = 10, /* It ended before all was read. */

  /* The connection and its settings. */
  CORVANESSH_ERROR_REMOTE_PORT_IN_USE = 100, /* Cannot change while connected; nor the next ones. */
  CORVANESSH_ERROR_REMOTE_HOST_IN_USE = 101,
  CORVANESSH_ERROR_LOCAL_PORT_IN_USE = 106,
  CORVANESSH_ERROR_LINE_LENGTH_IN_USE = 112,
  CORVANESSH_ERROR_WAIT_MODE_IN_USE = 287,
  CORVANESSH_ERROR_INVALID_ADDRESS = 102, /* The server or the proxy has no host. */
  CORVANESSH_ERROR_ALREADY_CONNECTED = 104,
  CORVANESSH_ERROR_INVALID_PORT = 116,    /* Its port is 0. */
  CORVANESSH_ERROR_FIREWALL_FAILED = 118, /* The proxy made no tunnel. */
  CORVANESSH_ERROR_BUSY = 143,            /* Another action is running. */

  /* Calls and values. */
  CORVANESSH_ERROR_OUT_OF_MEMORY = 200,
  CORVANESSH_ERROR_INVALID_VALUE = 202,
  CORVANESSH_ERROR_BAD_INDEX = 280,          /* From CorvaneSSH_SFTP_CheckIndex. */
  CORVANESSH_ERROR_INTERRUPTED = 301,        /* Also a timeout: the text tells which. */
  CORVANESSH_ERROR_NOT_AVAILABLE = 306,      /* Also a local file that cannot be created. */
  CORVANESSH_ERROR_INDEX_OUT_OF_RANGE = 432, /* From reading a text of the listing. */
  CORVANESSH_ERROR_CONVERSION_FAILED = 434,  /* To or from UTF-16. */
  CORVANESSH_ERROR_BUFFER_OVERFLOW = 508,

  /* Hashes and ciphers. */
  CORVANESSH_ERROR_UNKNOWN_ALGORITHM = 2001,
  CORVANESSH_ERROR_UNKNOWN_CIPHER_MODE = 2002,
  CORVANESSH_ERROR_PARTIAL_BLOCK = 2003, /* Not a whole number of blocks. */
  CORVANESSH_ERROR_INVALID_PADDING = 2004,
  CORVANESSH_ERROR_INVALID_KEY_LENGTH = 2005,
  CORVANESSH_ERROR_INVALID_IV_LENGTH = 2006,
  CORVANESSH_ERROR_TOO_SHORT_TO_STEAL = 2007, /* Ciphertext stealing needs more than a block. */
  CORVANESSH_ERROR_TAG_MISSING = 2008,
  CORVANESSH_ERROR_INVALID_TAG_LENGTH = 2009,
  CORVANESSH_ERROR_TAG_MISMATCH = 2010,
  CORVANESSH_ERROR_PLAINTEXT_TOO_LONG = 2011, /* For one GCM message. */
  CORVANESSH_ERROR_GCM_TAG_DIFFERS = 1000,
  CORVANESSH_ERROR_GCM_COUNTER_SPENT = 1001,

  /* Big numbers and key objects. */
  CORVANESSH_ERROR_NO_PROVIDER_CONTEXT = 221, /* CryptoAPI gave no key container. */
  CORVANESSH_ERROR_RANDOM_FAILED = 1125,
  CORVANESSH_ERROR_DSA_INVALID_KEY = 1201,
  CORVANESSH_ERROR_DSA_NO_DATA = 1202,
  CORVANESSH_ERROR_DSA_NO_PARAMETERS = 1203,
  CORVANESSH_ERROR_DSA_NO_PRIVATE_KEY = 1204,
  CORVANESSH_ERROR_DSA_NO_SIGNATURE = 1205,
  CORVANESSH_ERROR_DSA_INVALID_KEY_SIZE = 1206,
  CORVANESSH_ERROR_EC_INVALID_KEY = 1401,
  CORVANESSH_ERROR_EC_NO_DATA = 1402,
  CORVANESSH_ERROR_EC_NO_PUBLIC_KEY = 1403,
  CORVANESSH_ERROR_EC_NO_PRIVATE_KEY = 1404,
  CORVANESSH_ERROR_EC_NO_SIGNATURE = 1405,
  CORVANESSH_ERROR_EC_INVALID_SEED = 1407,
  CORVANESSH_ERROR_EC_NO_LABEL = 1408,
  CORVANESSH_ERROR_NOT_INVERTIBLE = 2002,
  CORVANESSH_ERROR_MODULUS_NOT_POSITIVE = 2003,
  CORVANESSH_ERROR_NEGATIVE_EXPONENT = 2004,

  /* Key files and DER. */
  CORVANESSH_ERROR_INVALID_KEY = 271,     /* An unknown curve, a bad point or a bad key blob. */
  CORVANESSH_ERROR_DECODING_FAILED = 280, /* A key or certificate; also a wrong password. */
  CORVANESSH_ERROR_DER_CANNOT_ENCODE = 445,
  CORVANESSH_ERROR_DER_MALFORMED = 446, /* Also a wrong password; so is the next. */
  CORVANESSH_ERROR_DER_NO_SUCH_ELEMENT = 447,
  CORVANESSH_ERROR_INVALID_PUBLIC_KEY_TEXT = 1000,
  CORVANESSH_ERROR_UNKNOWN_DIGEST = 3001,
  CORVANESSH_ERROR_WRONG_KEY_FILE_KIND = 1424,

  /* Certificates and their stores. */
  CORVANESSH_ERROR_NO_CERTIFICATE_SELECTED = 144, /* Also a key without its private part. */
  CORVANESSH_ERROR_CERT_STORE_FAILED = 271,       /* Missing, unknown format or wrong password. */
  CORVANESSH_ERROR_CERTIFICATE_NOT_FOUND = 272,
  CORVANESSH_ERROR_CERT_CHAIN_FAILED = 275,
  CORVANESSH_ERROR_STORE_LIST_FAILED = 279,
  CORVANESSH_ERROR_WRONG_KEY_ALGORITHM = 288,
  CORVANESSH_ERROR_INVALID_EXTENSION_INDEX = 289,
  CORVANESSH_ERROR_KEY_EXPORT_FAILED = 290,

  /* TLS and security packages. */
  CORVANESSH_ERROR_SECURITY_LIBRARY_MISSING = 270,
  CORVANESSH_ERROR_TLS_CREDENTIALS_FAILED = 273,
  CORVANESSH_ERROR_TLS_CHAIN_MISSING = 274,
  CORVANESSH_ERROR_TLS_HANDSHAKE_FAILED = 276,
  CORVANESSH_ERROR_TLS_CERTIFICATE_REJECTED = 280,
  CORVANESSH_ERROR_TLS_CERTIFICATE_MISSING = 281,
  CORVANESSH_ERROR_TLS_ENCRYPTION_FAILED = 283,
  CORVANESSH_ERROR_TLS_DECRYPTION_FAILED = 284,
  CORVANESSH_ERROR_TLS_INVALID_SERVER_NAME = 285,
  CORVANESSH_ERROR_CREDENTIALS_FAILED = 880,
  CORVANESSH_ERROR_SECURITY_CONTEXT_FAILED = 881,
  CORVANESSH_ERROR_FIRST_TOKEN_FAILED = 882,
  CORVANESSH_ERROR_TOKEN_TOO_LARGE = 883,

  /* SSH. */
  CORVANESSH_ERROR_CIPHER_PROVIDER_MISSING = 273, /* CryptoAPI has none for the cipher. */
  CORVANESSH_ERROR_DISCONNECTED = 1001,           /* The connection was lost or closed. */
  CORVANESSH_ERROR_BAD_SERVER_VERSION = 1002,
  CORVANESSH_ERROR_NO_COMMON_ALGORITHM = 1003,
  CORVANESSH_ERROR_NO_KNOWN_ALGORITHM = 1005, /* In a list that the host has set. */
  CORVANESSH_ERROR_KEY_IMPORT_FAILED = 1006,
  CORVANESSH_ERROR_UNEXPECTED_KEY_TYPE = 1010,
  CORVANESSH_ERROR_SIGNATURE_FAILED = 1013,
  CORVANESSH_ERROR_ENCRYPTION_FAILED = 1014,
  CORVANESSH_ERROR_DECRYPTION_FAILED = 1015, /* Also a wrong MAC. */
  CORVANESSH_ERROR_COMPRESSION_FAILED = 1016,
  CORVANESSH_ERROR_CHANNEL_OPEN_FAILED = 1020,
  CORVANESSH_ERROR_INVALID_CHANNEL_ID = 1021,
  CORVANESSH_ERROR_UNKNOWN_CHANNEL = 1023,     /* The server named a channel that does not exist. */
  CORVANESSH_ERROR_HOST_KEY_REJECTED = 1030,   /* Neither a setting nor the event trusts it. */
  CORVANESSH_ERROR_HOST_KEY_UNVERIFIED = 1031, /* A wrong signature or certificate. */
  CORVANESSH_ERROR_AUTHENTICATION_FAILED = 1032,
  CORVANESSH_ERROR_CHANNEL_REQUEST_FAILED = 1033,
  CORVANESSH_ERROR_RECONNECTION_STOPPED = 1037, /* MaxRetryCount is reached. */
  CORVANESSH_ERROR_END_OF_DATA = 1080,          /* A message is shorter than its fields say. */
  CORVANESSH_ERROR_INVALID_PACKET_LENGTH = 1118,
  CORVANESSH_ERROR_PROTOCOL_VIOLATION = 1119,
  CORVANESSH_ERROR_MALFORMED_MESSAGE = 1120,
  CORVANESSH_ERROR_SEND_WOULD_BLOCK = 1130,
  CORVANESSH_ERROR_KEY_EXCHANGE_RUNNING = 1133,
  CORVANESSH_ERROR_NO_SIGNING_ALGORITHM = 1134, /* None that is allowed suits the client key. */
  CORVANESSH_ERROR_UNKNOWN_REQUEST_FIELD = 1500,

  /* SFTP. */
  CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES = 1100,
  CORVANESSH_ERROR_SFTP_REQUEST_FAILED = 1103, /* The server refused; the text holds its reason. */
  CORVANESSH_ERROR_SFTP_RENAME_UNSUPPORTED = 1104,
  CORVANESSH_ERROR_SFTP_INVALID_REPLY = 1105,
  CORVANESSH_ERROR_SFTP_PATH_NOT_FOUND = 1106,
  CORVANESSH_ERROR_SFTP_FILE_MISSING = 1107, /* No name was set, or there is no file to resume. */
  CORVANESSH_ERROR_SFTP_LOCAL_FILE_EXISTS = 1108, /* And Overwrite is off. */

  CORVANESSH_OK = 0
};

#ifdef __cplusplus
}
#endif

#endif /* CORVANESSH_SFTP_H */
