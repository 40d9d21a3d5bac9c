/*
 * Splits the command line in two ways: RtSkipProgramName for WinMain and RtSplitCommandLine for
 * main. Both scanners pass over a lead byte and its trail byte together, so a trail byte is never
 * read as a quote, space or backslash. RtSplitCommandLine is built for two calls: a counting call
 * with null argv and text, then a filling call with buffers of the counted sizes.
 */
#include "runtime/CommandLine.h"

// A lead byte that is the string's last byte counts as a single byte, so stepping over a pair
// never passes the terminator.
static int IsLead(const unsigned char* lead, const char* p) {
    return lead && lead[(unsigned char)*p] && p[1];
}

const char* RtSkipProgramName(const char* line, const unsigned char* lead) {
    const char* p = line;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
            if (IsLead(lead, p))
                ++p;
        }
        if (*p == '"')
            ++p;
    } else {
        // An unquoted name ends at any control character or space.
        while ((unsigned char)*p > ' ')
            ++p;
    }
    while (*p && (unsigned char)*p <= ' ')
        ++p;
    return p;
}

// The arguments' text, written where there is a buffer, counted always.
typedef struct {
    char* text;
    size_t length;
} Out;

// With a null text only the length grows, so the counting call and the filling call go through the
// same steps.
static void Put(Out* out, char c) {
    if (out->text)
        out->text[out->length] = c;
    ++out->length;
}

int RtSplitCommandLine(const char* line, const unsigned char* lead, char** argv, char* text,
                       size_t* chars) {
    Out out = {text, 0};
    const char* p = line;
    int argc = 1;
    if (argv)
        argv[0] = text;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
            if (IsLead(lead, p))
                Put(&out, *p++);
            Put(&out, *p);
        }
        if (*p == '"')
            ++p;
    } else {
        // Unlike RtSkipProgramName, only a space or tab ends this name.
        for (; *p && *p != ' ' && *p != '\t'; ++p) {
            if (IsLead(lead, p))
                Put(&out, *p++);
            Put(&out, *p);
        }
    }
    Put(&out, '\0');

    int quoted = 0;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        if (argv)
            argv[argc] = text + out.length;
        ++argc;
        for (;;) {
            size_t slashes = 0;
            int copy = 1;
            // For example, \\\" gives 3 backslashes, an odd count: the quote is copied literally
            // after one backslash. With \\" the count is even, so one backslash is written and the
            // quote toggles quoting.
            while (*p == '\\') {
                ++p;
                ++slashes;
            }
            if (*p == '"') {
                if (slashes % 2 == 0) {
                    if (quoted && p[1] == '"')
                        ++p; // "" in quotes: a literal quote, and the quotes end
                    else
                        copy = 0;
                    quoted = !quoted;
                }
                slashes /= 2;
            }
            for (; slashes; --slashes)
                Put(&out, '\\');
            // This is checked after the backslashes are written, so trailing backslashes are kept.
            if (!*p || (!quoted && (*p == ' ' || *p == '\t')))
                break;
            if (copy) {
                if (IsLead(lead, p))
                    Put(&out, *p++);
                Put(&out, *p);
            }
            // Advances even when nothing was copied, which is how a toggling quote is dropped.
            ++p;
        }
        Put(&out, '\0');
    }
    // This is why argv needs argc + 1 entries.
    if (argv)
        argv[argc] = 0;
    *chars = out.length;
    return argc;
}
