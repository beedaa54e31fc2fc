// --key=NAME: the key named in the key file, after the logon (password, three attempts).
#include <cstdio>
#include <cstring>

#include "app/keys/configuration.h"
#include "app/keys/key_record.h"
#include "cli/cli_key.h"
#include "cli/key_logon.h"
#include "platform/text/codepage.h"

// Fills key and keyName only on success. The logon keeps no password, because nothing is written
// and no second logon follows.
int ResolveNamedKey(CliContext &context, const std::string &name, SecretBytes<8> &key,
                    std::string &keyName) {
    Configuration *config = context.config;
    if (int r = LogOnToKeyFile(*config, context.programDirectory))
        return r;
    std::string text;
    const int i = Utf8ToWin1252(name, text) ? config->FindKey(text) : -1;
    if (i < 0) {
        std::fprintf(stderr, "velmcrypt: Schlüssel \"%s\" nicht vorhanden.\n", name.c_str());
        return CLI_FAILURE;
    }
    // Copies the value out of config's table into the caller's buffer, whose size is exactly these
    // 8 bytes.
    std::memcpy(key.data(), config->KeyValue(i), 8);
    // The name stays in Windows-1252, as in the table.
    keyName = std::string(KeyTextOf(config->KeyName(i)));
    return 0;
}
