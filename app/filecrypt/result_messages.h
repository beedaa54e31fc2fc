// The German message of each result code of the per-file engine, as the batch run and
// velmcrypt show it above the file's path. Texts are UTF-8 with "\r\n" line breaks.
#ifndef VELM_APP_FILECRYPT_RESULT_MESSAGES_H
#define VELM_APP_FILECRYPT_RESULT_MESSAGES_H

#include <string>

// The message of code (100 to 180, and CRYPT_LOG_ERROR, which is shown without a path);
// nullptr for 0 and for any code the engine does not return.
const char *ResultMessageText(int code);

// The message of code as ResultMessageText gives it; for a code without one,
// "Fehler <code> beim Bearbeiten der Datei:".
std::string ResultMessage(int code);

#endif
