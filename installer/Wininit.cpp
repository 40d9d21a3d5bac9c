/*
 * Merges one rename line into the text of WININIT.INI and leaves everything else as it was.
 * AddWininitRename scans line by line for the [rename] header and returns the text unchanged when
 * the same target=source line is already in that section. Otherwise it inserts the line just
 * before the next section header, or appends it at the end with a new [rename] header when none
 * exists. Lines are compared with surrounding blanks and a trailing \r trimmed and ASCII letters
 * folded.
 */
#include "installer/Wininit.h"

#include <string.h>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The line from `begin` to `end` (no line break), blanks around it left
// out, equals `text` in any case of its ASCII letters.
bool LineIs(const char* begin, const char* end, const char* text) {
    while (begin < end && IsBlank(*begin))
        ++begin;
    // Only a trailing \r is trimmed, so files with \n and with \r\n line breaks compare alike.
    while (end > begin && (IsBlank(end[-1]) || end[-1] == '\r'))
        --end;
    size_t length = strlen(text);
    if (static_cast<size_t>(end - begin) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char a = begin[i], b = text[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool IsSection(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin))
        ++begin;
    return begin < end && *begin == '[';
}

} // namespace

CString AddWininitRename(const char* ini, const char* target, const char* source) {
    CString entry = target;
    entry += "=";
    entry += source;

    // Where the [rename] section ends: before the next section's line.
    const char* insert = nullptr;
    bool inSection = false;
    for (const char* line = ini; *line;) {
        const char* end = strchr(line, '\n');
        const char* next = end ? end + 1 : line + strlen(line);
        if (!end)
            end = next;
        if (inSection && IsSection(line, end)) {
            insert = line;
            break;
        }
        if (inSection && LineIs(line, end, entry))
            return ini;
        if (!inSection && LineIs(line, end, "[rename]"))
            inSection = true;
        line = next;
    }

    size_t length = strlen(ini);
    CString out;
    if (insert) {
        out = CString(ini, static_cast<size_t>(insert - ini));
    } else {
        out = ini;
        // A last line without a break gets \r\n first, so the entry starts on a line of its own;
        // empty text gains only the header and the entry.
        if (length && ini[length - 1] != '\n')
            out += "\r\n";
        if (!inSection)
            out += "[rename]\r\n";
    }
    out += entry;
    out += "\r\n";
    if (insert)
        out += insert;
    return out;
}
