/* A host in plain C that knows the DLL only by its file name, as one in another language would. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "corvanessh/sftp.h"

#define CHECK(condition) check(condition, #condition)
#define BOUND(name) ((__typeof__(&CorvaneSSH_SFTP_##name))find("CorvaneSSH_SFTP_" #name))

static HMODULE library;

static void check(int holds, const char* condition) {
  if (holds) return;
  fprintf(stderr, "failed: %s\n", condition);
  exit(EXIT_FAILURE);
}

static void (*find(const char* name))(void) {
  const FARPROC address = GetProcAddress(library, name);
  check(address != NULL, name);
  return (void (*)(void))address;
}

static void check_null_object(void) {
  CHECK(BOUND(Get)(NULL, CORVANESSH_PROPERTY_VERSION, 0, NULL) == 0);
  CHECK(BOUND(Set)(NULL, CORVANESSH_PROPERTY_SERVER_PORT, 0, 1, 0) == 200);
  CHECK(BOUND(Do)(NULL, CORVANESSH_METHOD_ABORT, 0, NULL, NULL) == 200);
  CHECK(BOUND(CheckIndex)(NULL, CORVANESSH_PROPERTY_LISTING_NAME, 0) == 200);
  CHECK(BOUND(GetLastError)(NULL) == NULL);
  CHECK(BOUND(GetLastErrorCode)(NULL) == 200);
  CHECK(BOUND(Destroy)(NULL) == 0);
}

static void check_object(void) {
  CorvaneSSH_SFTP* object = BOUND(Create)(NULL, NULL, NULL);
  int64_t query[2] = {(intptr_t)"WinsockVersion", 0};
  int64_t unknown[2] = {(intptr_t)"NoSuchSetting=1", 0};
  int64_t nowhere[2] = {(intptr_t)"127.0.0.1", 1};

  CHECK(object != NULL);
  CHECK(BOUND(Do)(object, CORVANESSH_METHOD_APPLY_SETTING, 2, query, NULL) == 0);
  CHECK(strcmp((const char*)(intptr_t)query[1], "2.2") == 0);
  CHECK(BOUND(Do)(object, CORVANESSH_METHOD_APPLY_SETTING, 2, unknown, NULL) == -1);
  CHECK(BOUND(GetLastErrorCode)(object) == -1);
  CHECK(strcmp(BOUND(GetLastError)(object), "Unknown config setting.") == 0);
  CHECK(BOUND(Do)(object, CORVANESSH_METHOD_LOG_ON, 2, nowhere, NULL) == 10061);
  CHECK(strcmp(BOUND(GetLastError)(object), "[10061] Connection refused") == 0);
  CHECK(BOUND(Destroy)(object) == 0);
}

int main(void) {
  /* Twice, since a host may unload the library and load it again. */
  for (int round = 0; round < 2; ++round) {
    library = LoadLibraryA("corvanessh.dll");
    CHECK(library != NULL);
    check_null_object();
    check_object();
    CHECK(BOUND(StaticDestroy)() == 0);
    CHECK(BOUND(StaticInit)(library) == 0);
    check_object();
    CHECK(FreeLibrary(library));
  }
  return EXIT_SUCCESS;
}
