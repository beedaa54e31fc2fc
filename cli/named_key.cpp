// --key=NAME: the key named in the key file. This is where the key file and the
// password prompt come in; until they do, a named key cannot be used.
#include <cstdio>

#include "cli/cli_key.h"

int ResolveNamedKey(CliContext &, const std::string &, SecretBytes<8> &, std::string &) {
    std::fprintf(stderr, "velmcrypt: Schlüssel aus der Schlüsseldatei (--key=NAME) werden "
                         "noch nicht unterstützt; bitte --key-hex= verwenden.\n");
    return CLI_FAILURE;
}
