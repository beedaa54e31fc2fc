/*
 * Turns result codes and paths into German text on standard error. PrintResultMessage and
 * PrintSealAnswer both fetch the window's text with ResultMessage, change its line breaks with
 * TerminalText, add the path through ShownPath and write the result with one fprintf. No state is
 * kept between calls, so they may come in whatever order the results do.
 */
#include "cli/cli_messages.h"

#include <cstdio>
#include <string_view>

#include "app/cipher/result_codes.h"
#include "app/filecrypt/file_checks.h"
#include "app/filecrypt/result_messages.h"
#include "platform/text/utf8.h"

namespace {

// Why a file got code 100, as far as the file shows it now.
const char *RefusalText(const std::string &path) {
    // The file is looked at anew here, so the answer can differ from what the engine met. None
    // gives nullptr, and PrintResultMessage then leaves the extra line out.
    switch (WhyNotProcessed(path)) {
    case FileRefusal::SymbolicLink:
        return "Die Datei ist eine symbolische Verknüpfung.";
    case FileRefusal::Folder:
        return "Die Datei ist ein Verzeichnis (mit -r durchlaufen).";
    case FileRefusal::DeviceOrFifo:
        return "Die Datei ist ein Gerät, eine FIFO oder ein Socket.";
    case FileRefusal::HardLinks:
        return "Die Datei hat mehrere harte Verknüpfungen.";
    case FileRefusal::TooLarge:
        return "Die Datei ist 4 GiB groß oder größer.";
    case FileRefusal::TempName:
        return "Der Name ist der einer temporären oder einer Sicherungsdatei (~ oder .tmp).";
    case FileRefusal::None:
        break;
    }
    return nullptr;
}

// Writes a byte as three octal digits, high bits first: 0x1B gives 0, 3, 3 and so \033. b is
// unsigned so that bytes from 0x80 up shift without a sign; the largest is \377.
void AppendOctal(std::string &out, unsigned char b) {
    out += '\\';
    out += static_cast<char>('0' + (b >> 6));
    out += static_cast<char>('0' + ((b >> 3) & 7));
    out += static_cast<char>('0' + (b & 7));
}

} // namespace

std::string ShownPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // The loop head has no step: DecodeUtf8At moves pos, and start to pos then spans the bytes of
    // one character or of one bad sequence.
    for (std::size_t pos = 0; pos < path.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = DecodeUtf8At(path, pos);
        // C1 controls are well-formed UTF-8, yet a terminal may act on them: U+009B is the bytes
        // C2 9B and comes out as \302\233.
        if (!c || (*c >= 0x80 && *c < 0xA0)) { // not UTF-8, or a C1 control character
            for (std::size_t i = start; i < pos; ++i)
                AppendOctal(out, static_cast<unsigned char>(path[i]));
            continue;
        }
        switch (*c) {
        case ' ':
            out += "\\ ";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\a':
            out += "\\a";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\f':
            out += "\\f";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\v':
            out += "\\v";
            continue;
        default:
            break;
        }
        if (*c < 0x20 || *c == 0x7F)
            AppendOctal(out, static_cast<unsigned char>(*c));
        else
            out.append(path, start, pos - start);
    }
    return out;
}

std::string TerminalText(std::string_view windowText) {
    std::string out;
    for (std::string_view rest = windowText; !rest.empty();) {
        // With no further "\r\n" crlf is npos: substr takes the whole rest and the loop ends. A
        // lone '\n' passes through unchanged.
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
    if (code != CRYPT_LOG_ERROR) {
        out += '\n';
        out += ShownPath(path);
    }
    if (code == CRYPT_TEMP_NAME) {
        if (const char *why = RefusalText(path)) {
            out += '\n';
            out += why;
        }
    }
    std::fprintf(stderr, "%s\n", out.c_str());
}

void PrintSealAnswer(int code, const std::string &path, bool kept) {
    // The window's text up to its question (OK / Abbruch), which velmcrypt never asks.
    const std::string text = ResultMessage(code);
    // If the question is not in the text, find gives npos and substr keeps the whole message.
    std::string out = TerminalText(std::string_view(text).substr(0, text.find("\r\nWollen Sie")));
    out += '\n';
    out += ShownPath(path);
    if (kept)
        out += "\nDie verschlüsselte Datei wurde behalten (--on-seal-error=keep).";
    std::fprintf(stderr, "%s\n", out.c_str());
}
