/*
 * Plain text rules for folders and for blank-separated name lists; only InFolder asks the file
 * system, through a PathSystem. InFolder builds on TrimFolder and ParentFolder, while ListHas and
 * ListAdd read and extend the same list format, with names compared in any case of their ASCII
 * letters.
 */
#include "installer/PathRules.h"

#include <string.h>

namespace {

// Service names compare in any case of their ASCII letters.
bool SameName(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

CString TrimFolder(const char* folder) {
    size_t length = strlen(folder);
    while (length && (folder[length - 1] == ' ' || folder[length - 1] == '\t'))
        --length;
    // A drive's root keeps its backslash.
    while (length && folder[length - 1] == '\\' && !(length == 3 && folder[1] == ':'))
        --length;
    return CString(folder, length);
}

bool IsFullPath(const char* path) {
    char drive = path[0];
    if (((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) && path[1] == ':' &&
        path[2] == '\\')
        return true;
    // A share path needs a non-empty server name and then a non-empty share name: "\\srv\s"
    // passes, "\\srv\" and "\\\x" do not.
    if (path[0] != '\\' || path[1] != '\\' || !path[2] || path[2] == '\\')
        return false;
    const char* share = strchr(path + 2, '\\');
    return share && share[1] && share[1] != '\\';
}

CString ParentFolder(const char* path) {
    const char* last = strrchr(path, '\\');
    // "C:\WD\a.sys" gives "C:\WD"; a path without a backslash gives an empty text.
    return last ? CString(path, static_cast<size_t>(last - path)) : CString();
}

bool InFolder(const char* path, const char* folder, const PathSystem& system) {
    if (strncmp(path, "\\??\\", 4) == 0)
        path += 4;
    CString parent = ParentFolder(path);
    CString wanted = TrimFolder(folder);
    // Comparing against the trimmed folder lets "C:\WD\" match a parent of "C:\WD".
    if (system.SameText(parent, wanted))
        return true;
    CString shortParent, shortFolder;
    return system.ShortPath(parent, shortParent) && system.ShortPath(wanted, shortFolder) &&
           !shortParent.IsEmpty() && system.SameText(shortParent, shortFolder);
}

bool ListHas(const char* list, const char* name) {
    size_t length = strlen(name);
    if (!length)
        return false;
    // Runs of blanks and blanks at either end yield no word of the name's length, so "A  B " still
    // finds "B".
    for (const char* p = list; *p;) {
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        if (static_cast<size_t>(end - p) == length && SameName(p, name, length))
            return true;
        p = end;
    }
    return false;
}

void ListAdd(CString& list, const char* name) {
    // Appends even when the name is already in the list.
    if (!list.IsEmpty())
        list += " ";
    list += name;
}
