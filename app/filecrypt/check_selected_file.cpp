// CheckSelectedFile: the engine's checks on a file the user adds to the crypt dialog.
#include "app/filecrypt/crypt_batch.h"

#include "app/cipher/result_codes.h"
#include "app/filecrypt/crypt_engine.h"
#include "app/ui/message_window.h"

int CheckSelectedFile(const std::string &path, const CryptBatchDialog &dialog) {
    const std::uint8_t *key = dialog.KeyValue();
    if (key == nullptr)
        return 0;
    const bool forDecrypt = dialog.Mode() != CRYPT_MODE_ENCRYPT;
    const int r = CheckOneFile(path, key, forDecrypt, dialog.Cipher());
    if (r == CRYPT_OK)
        return 1;
    return ShowResultMessage(r, path) == MSGANS_CANCEL ? -1 : 0;
}
