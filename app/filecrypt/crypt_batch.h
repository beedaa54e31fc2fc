// The windowed side of file encryption: the result message of a file, the check of a
// file the user adds to the crypt dialog's list, and the batch run over that list with
// its progress window. Each takes what it needs from the dialog through CryptBatchDialog.
#ifndef VELM_APP_FILECRYPT_CRYPT_BATCH_H
#define VELM_APP_FILECRYPT_CRYPT_BATCH_H

#include <string>

#include "app/filecrypt/crypt_batch_dialog.h"

// Shows the message of result code `code` for the file at path ("Fehler", OK and
// Abbruch, the message above the path; code 140 with OK only and no path) and returns
// the answer of RunMessage: MSGANS_OK, MSGANS_CANCEL, or 0 for a window closed without one.
int ShowResultMessage(int code, const std::string &path);

// Tests the file at path with the engine's checks for the dialog's mode, key and cipher.
// 1: it may join the list; 0: leave it out (its message was answered with OK or closed);
// -1: the user chose Abbruch, stop adding files.
int CheckSelectedFile(const std::string &path, const CryptBatchDialog &dialog);

#endif
