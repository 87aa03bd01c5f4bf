/*
 * A small SFTP client:
 *
 *   transfer HOST PORT USER get REMOTE LOCAL
 *   transfer HOST PORT USER put LOCAL REMOTE
 *   transfer HOST PORT USER ls [DIRECTORY]
 *
 * It asks whether to trust the server, unless SFTP_HOST_KEY holds the MD5 fingerprint to expect,
 * and for the password, unless SFTP_PASSWORD holds it. It replaces no file.
 */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <corvanessh/sftp.h>

/* Slots have 64 bits; the step through intptr_t narrows them to the size of a pointer in a 32-bit
   build. */
#define TEXT_IN(slot) ((const char*)(intptr_t)(slot))

/* Prompts go to stderr, so a listing on stdout can be redirected without them. `size` counts
   characters, the closing NUL included. */
static void ask(const char* question, int echo, wchar_t* answer, DWORD size) {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  DWORD count = 0;
  fputs(question, stderr);
  fflush(stderr);
  GetConsoleMode(console, &mode);
  SetConsoleMode(console, echo ? mode : mode & ~ENABLE_ECHO_INPUT);
  /* If the read fails, as when the input is no console, `count` stays 0 and the answer is empty. */
  ReadConsoleW(console, answer, size - 1, &count, NULL);
  SetConsoleMode(console, mode);
  answer[count] = L'\0';
  /* Cuts the line end that the console delivers: "yes\r\n" becomes "yes". Without one, this
     overwrites the NUL with another. */
  answer[wcscspn(answer, L"\r\n")] = L'\0';
  /* With echo off, the user's Enter did not move the cursor to a new line. */
  if (!echo) fputs("\n", stderr);
}

static int trust_server(const char* algorithm, const char* fingerprint) {
  const char* expected = getenv("SFTP_HOST_KEY");
  wchar_t answer[16];
  fprintf(stderr, "Host key: %s MD5:%s\n", algorithm, fingerprint);
  /* When the variable is set it decides alone, and a mismatch refuses without asking. It must hold
     the bare fingerprint, without the "MD5:" printed above; case does not matter. */
  if (expected != NULL) return _stricmp(expected, fingerprint) == 0;
  ask("Is that the server's key (yes/no)? ", TRUE, answer, ARRAYSIZE(answer));
  /* Only an exact "yes" accepts; "y", "Yes" and an empty answer refuse. */
  return wcscmp(answer, L"yes") == 0;
}

static void show_progress(int percent, long long bytes) {
  static const char bar[] = "########################################";
  static int shown = -1;
  /* Blocks that leave the percentage unchanged print nothing, nor does -1, which stands for an
     unknown one. */
  if (percent == shown || percent < 0) return;
  shown = percent;
  /* The precision cuts the bar and the width pads it to 40 columns: 37% gives 37 * 40 / 100 = 14
     marks. The carriage return redraws the same line. */
  fprintf(stderr, "\r[%-40.*s] %3d%% %lld bytes", percent * 40 / 100, bar, percent, bytes);
}

static int32_t on_event(void* user_data, int32_t id, int32_t count, int64_t* params,
                        int32_t* lengths) {
  (void)user_data, (void)count, (void)lengths;
  switch (id) {
    case CORVANESSH_EVENT_HOST_KEY_CHECK:
      /* Slot 6 is the in/out answer that accepts or refuses the key. */
      params[6] = trust_server(TEXT_IN(params[2]), TEXT_IN(params[1]));
      break;
    case CORVANESSH_EVENT_TRANSFER_PROGRESS:
      /* The percentage is the slot's value, but the 64-bit count arrives as a pointer to it. */
      show_progress((int)params[4], *(const int64_t*)(intptr_t)params[3]);
      break;
    case CORVANESSH_EVENT_TRANSFER_DONE:
      /* Ends the progress line. This event also follows a listing, so it depends on the local
         file's name being present. */
      if (*TEXT_IN(params[1]) != '\0') fputs("\n", stderr);
      break;
    case CORVANESSH_EVENT_LISTING_ENTRY:
      puts(TEXT_IN(params[0]));
      break;
  }
  return 0;
}

static int set_text(CorvaneSSH_SFTP* sftp, int32_t id, const wchar_t* text) {
  return CorvaneSSH_SFTP_Set(sftp, id + CORVANESSH_FORM_WIDE, 0, (intptr_t)text, 0);
}

static void point_at_server(CorvaneSSH_SFTP* sftp, wchar_t** host_port_user) {
  int64_t utf8[2] = {(intptr_t)"CodePage=65001", 0};
  const wchar_t* password = _wgetenv(L"SFTP_PASSWORD");
  wchar_t typed[256];
  if (password == NULL) ask("Password: ", FALSE, typed, ARRAYSIZE(typed));

  /* Must precede the wide texts below, which are converted through this code page; in the
     system's, characters could be lost. The second slot of `utf8` receives the answer. */
  CorvaneSSH_SFTP_Do(sftp, CORVANESSH_METHOD_APPLY_SETTING, 2, utf8, NULL);
  set_text(sftp, CORVANESSH_PROPERTY_SSH_HOST, host_port_user[0]);
  CorvaneSSH_SFTP_Set(sftp, CORVANESSH_PROPERTY_SERVER_PORT, 0, _wtoi(host_port_user[1]), 0);
  set_text(sftp, CORVANESSH_PROPERTY_LOGON_USER, host_port_user[2]);
  set_text(sftp, CORVANESSH_PROPERTY_LOGON_PASSWORD, password != NULL ? password : typed);
  /* The library has copied the password by now. Unlike a plain memset, this clearing cannot be
     optimized away. */
  SecureZeroMemory(typed, sizeof(typed));
}

/* Each method logs on by itself. */
static int run(CorvaneSSH_SFTP* sftp, int32_t method, wchar_t** names) {
  if (method == CORVANESSH_METHOD_LIST_REMOTE_DIR) {
    /* For "ls" without a directory, argc is 5 and this is the null that ends argv, which the
       library takes as an empty text. */
    set_text(sftp, CORVANESSH_PROPERTY_REMOTE_PATH, names[0]);
  } else {
    const int uploads = method == CORVANESSH_METHOD_UPLOAD_FILE;
    /* "get" names the remote file first and "put" the local one, so the two indexes swap. */
    set_text(sftp, CORVANESSH_PROPERTY_LOCAL_FILE, names[uploads ? 0 : 1]);
    set_text(sftp, CORVANESSH_PROPERTY_REMOTE_FILE, names[uploads ? 1 : 0]);
  }
  return CorvaneSSH_SFTP_Do(sftp, method, 0, NULL, NULL);
}

static int32_t method_for(int argc, wchar_t** argv) {
  if (argc == 7 && wcscmp(argv[4], L"get") == 0) return CORVANESSH_METHOD_DOWNLOAD_FILE;
  if (argc == 7 && wcscmp(argv[4], L"put") == 0) return CORVANESSH_METHOD_UPLOAD_FILE;
  if ((argc == 5 || argc == 6) && wcscmp(argv[4], L"ls") == 0) {
    return CORVANESSH_METHOD_LIST_REMOTE_DIR;
  }
  /* No method has the id 0, so it can stand for a wrong command line. */
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  const int32_t method = method_for(argc, argv);
  if (method == 0) {
    fputs("usage: transfer HOST PORT USER {get REMOTE LOCAL | put LOCAL REMOTE | ls [DIR]}\n",
          stderr);
    return EXIT_FAILURE;
  }
  CorvaneSSH_SFTP* sftp = CorvaneSSH_SFTP_Create(on_event, NULL, NULL);
  if (sftp == NULL) {
    fputs("transfer: out of memory\n", stderr);
    return EXIT_FAILURE;
  }

  /* Matches the CodePage setting, so the texts from the library print correctly. */
  SetConsoleOutputCP(CP_UTF8);
  point_at_server(sftp, argv + 1);
  const int code = run(sftp, method, argv + 5);
  if (code != 0) {
    /* The text belongs to the object, so it is printed before the object is destroyed. The leading
       line break leaves an unfinished progress line. */
    fprintf(stderr, "\ntransfer: %s (error %d)\n", CorvaneSSH_SFTP_GetLastError(sftp), code);
  }
  CorvaneSSH_SFTP_Destroy(sftp);
  return code == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
