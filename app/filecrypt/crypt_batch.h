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

// Runs the dialog's chosen files, in order, through the engine: encrypting or decrypting
// by its mode, with its seal option, cipher and key, a log line for each outcome that
// has one, the progress window while it works and a message for every other outcome
// (OK goes on, Abbruch ends the run and leaves the remaining files untouched). Esc in the
// progress window offers to end the run once the file in hand is finished. An empty list
// gives the warning "Keine Datei ausgewählt.". A failed log write is shown once, ends
// logging for the run and puts CRYPT_TOGGLE_LOG in the event queue for the dialog.
void RunCryptBatch(const CryptBatchDialog &dialog);

#endif
