#include "cli/cli_messages.h"

#include <cstdio>
#include <string_view>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/result_messages.h"

std::string TerminalText(std::string_view windowText) {
    std::string out;
    for (std::string_view rest = windowText; !rest.empty();) {
        std::size_t crlf = rest.find("\r\n");
        out.append(rest.substr(0, crlf));
        if (crlf == std::string_view::npos)
            break;
        out.push_back('\n');
        rest.remove_prefix(crlf + 2);
    }
    return out;
}

void PrintResultMessage(int code, const std::string &path) {
    std::string out = TerminalText(ResultMessage(code));
    if (code != CRYPT_LOG_ERROR)
        out += "\n" + path;
    std::fprintf(stderr, "%s\n", out.c_str());
}
