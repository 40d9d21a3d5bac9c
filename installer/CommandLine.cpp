/*
 * Splits a command line into words and builds one for the uninstaller run in place.
 * ParseCommandLine passes over the program's name, keeps the rest as `arguments`, then tests each
 * word until the folder switch, which ends the scan and takes the rest through TrimFolder.
 * InPlaceCommandLine puts its folder switch last so that this parse finds it.
 */
#include "installer/CommandLine.h"

#include <string.h>

#include "installer/PathRules.h"

namespace {

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// The end of the word at `p`: a quoted one ends after its closing quote.
const char* WordEnd(const char* p) {
    if (*p == '"') {
        const char* close = strchr(p + 1, '"');
        // An unclosed quote makes the word run to the end of the line.
        return close ? close + 1 : p + strlen(p);
    }
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    return p;
}

// Only the word's letters are raised to upper case, so `text` must be given in upper case: "/demo"
// matches "/DEMO" only when anyCase is true.
bool WordIs(const char* word, const char* end, const char* text, bool anyCase) {
    size_t length = strlen(text);
    if (static_cast<size_t>(end - word) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char a = word[i], b = text[i];
        if (anyCase && a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

CommandLine ParseCommandLine(const char* line, const char* folderSwitch) {
    CommandLine result;
    const char* p = WordEnd(SkipBlanks(line));
    result.arguments = SkipBlanks(p);
    size_t switchLength = strlen(folderSwitch);
    for (p = SkipBlanks(p); *p; p = SkipBlanks(p)) {
        // The switch is matched in its exact case, and only where a word starts.
        if (strncmp(p, folderSwitch, switchLength) == 0) {
            result.folderGiven = true;
            result.folder = TrimFolder(p + switchLength);
            break;
        }
        const char* end = WordEnd(p);
        if (WordIs(p, end, "/S", false))
            result.silent = true;
        else if (WordIs(p, end, "/DEMO", true))
            result.demo = true;
        p = end;
    }
    return result;
}

CString InPlaceCommandLine(const char* program, const char* arguments, const char* folder) {
    CString line = "\"";
    line += program;
    line += "\" ";
    if (*arguments) {
        line += arguments;
        // The folder switch must be last and takes the rest: no blank after it.
        while (line.GetLength() && line.GetAt(line.GetLength() - 1) == ' ')
            line = line.Left(line.GetLength() - 1);
        line += " ";
    }
    line += "_?=";
    line += folder;
    return line;
}
