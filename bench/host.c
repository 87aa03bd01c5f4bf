/*
 * The host that the benchmark drives. It reads commands from its input, one a line:
 *
 *   set ITEM               applies a setting
 *   logon PORT USER KEY    to 127.0.0.1, with a private key file
 *   get REMOTE LOCAL       and put LOCAL REMOTE
 *   queue LOCAL REMOTE     adds a pair to the queue, which get or put without names then moves
 *   ls DIRECTORY           lists it, reads every property of every entry, and prints their number
 *   mark                   prints the wall time and the CPU time since the last mark, in seconds
 *
 * It trusts any host key, replaces files as sftp does, and ends at the first failure.
 */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <corvanessh/sftp.h>

enum { HOST_KEY_ACCEPT_SLOT = 6, LONGEST_LINE = 1024 };

static CorvaneSSH_SFTP* sftp;

static void fail(const char* text, int code) {
  fprintf(stderr, "bench_host: %s (error %d)\n", text, code);
  exit(EXIT_FAILURE);
}

static void check(int code) {
  if (code != CORVANESSH_OK) fail(CorvaneSSH_SFTP_GetLastError(sftp), code);
}

static int32_t on_event(void* user_data, int32_t id, int32_t count, int64_t* params,
                        int32_t* lengths) {
  (void)user_data, (void)count, (void)lengths;
  if (id == CORVANESSH_EVENT_HOST_KEY_CHECK) params[HOST_KEY_ACCEPT_SLOT] = TRUE;
  if (id == CORVANESSH_EVENT_BACKGROUND_ERROR) fail((char*)(intptr_t)params[1], (int)params[0]);
  return 0;
}

static void set_text(int32_t id, const char* text) {
  check(CorvaneSSH_SFTP_Set(sftp, id, 0, (intptr_t)text, (int32_t)strlen(text)));
}

static void call(int32_t method, intptr_t first, intptr_t second) {
  int64_t params[3] = {first, second, 0};
  int32_t lengths[3] = {0};
  check(CorvaneSSH_SFTP_Do(sftp, method, 2, params, lengths));
}

static void apply_setting(char** words) {
  call(CORVANESSH_METHOD_APPLY_SETTING, (intptr_t)words[0], 0);
}

static void log_on(char** words) {
  set_text(CORVANESSH_PROPERTY_LOGON_USER, words[1]);
  check(CorvaneSSH_SFTP_Set(sftp, CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, 0,
                            CORVANESSH_STORE_PEM_KEY_FILE, 0));
  set_text(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, words[2]);
  set_text(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "*");
  call(CORVANESSH_METHOD_LOG_ON, (intptr_t)"127.0.0.1", atoi(words[0]));
}

static void transfer(int32_t method, const char* local, const char* remote) {
  set_text(CORVANESSH_PROPERTY_LOCAL_FILE, local);
  set_text(CORVANESSH_PROPERTY_REMOTE_FILE, remote);
  call(method, 0, 0);
}

static void get(char** words) { transfer(CORVANESSH_METHOD_DOWNLOAD_FILE, words[1], words[0]); }

static void put(char** words) { transfer(CORVANESSH_METHOD_UPLOAD_FILE, words[0], words[1]); }

static void enqueue(char** words) {
  call(CORVANESSH_METHOD_ENQUEUE_TRANSFER, (intptr_t)words[0], (intptr_t)words[1]);
}

static void list(char** words) {
  set_text(CORVANESSH_PROPERTY_REMOTE_PATH, words[0]);
  call(CORVANESSH_METHOD_LIST_REMOTE_DIR, 0, 0);
  const intptr_t count = CorvaneSSH_SFTP_Get(sftp, CORVANESSH_PROPERTY_LISTING_COUNT, 0, NULL);
  for (intptr_t index = 0; index < count; ++index) {
    for (int32_t id = CORVANESSH_PROPERTY_LISTING_LINE;
         id <= CORVANESSH_PROPERTY_LISTING_IS_DIRECTORY; ++id) {
      CorvaneSSH_SFTP_Get(sftp, id, index, NULL);
    }
  }
  printf("%d\n", (int)count);
}

static double wall_seconds(void) {
  LARGE_INTEGER ticks, frequency;
  QueryPerformanceCounter(&ticks);
  QueryPerformanceFrequency(&frequency);
  return (double)ticks.QuadPart / (double)frequency.QuadPart;
}

static double seconds_of(FILETIME time) {
  return (double)((uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime) / 1e7;
}

static double cpu_seconds(void) {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  return seconds_of(kernel) + seconds_of(user);
}

static void mark(char** words) {
  static double last_wall, last_cpu;
  const double wall = wall_seconds();
  const double cpu = cpu_seconds();
  (void)words;
  printf("mark %.6f %.3f\n", last_wall == 0 ? 0 : wall - last_wall, cpu - last_cpu);
  fflush(stdout);
  last_wall = wall;
  last_cpu = cpu;
}

static void run(const char* line) {
  static const struct {
    const char* name;
    void (*run)(char** words);
  } commands[] = {{"set", apply_setting}, {"logon", log_on}, {"get", get},  {"put", put},
                  {"queue", enqueue},     {"ls", list},      {"mark", mark}};
  char text[4][LONGEST_LINE] = {""};
  char* words[] = {text[1], text[2], text[3]};
  sscanf(line, "%s %s %s %s", text[0], words[0], words[1], words[2]);
  for (size_t i = 0; i < ARRAYSIZE(commands); ++i) {
    if (strcmp(text[0], commands[i].name) == 0) {
      commands[i].run(words);
      return;
    }
  }
  fail("unknown command", CORVANESSH_ERROR_REFUSED);
}

int main(void) {
  char line[LONGEST_LINE];
  sftp = CorvaneSSH_SFTP_Create(on_event, NULL, NULL);
  if (sftp == NULL) fail("out of memory", CORVANESSH_ERROR_OUT_OF_MEMORY);
  check(CorvaneSSH_SFTP_Set(sftp, CORVANESSH_PROPERTY_OVERWRITE, 0, TRUE, 0));
  while (fgets(line, sizeof(line), stdin) != NULL) run(line);
  CorvaneSSH_SFTP_Destroy(sftp);
  return EXIT_SUCCESS;
}
