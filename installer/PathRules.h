// How setup and the uninstaller compare folders and read the names they
// keep in the registry. The file system's answers (short names, the
// system's case rules) come through PathSystem, so that the rules
// themselves are tested on the build machine.
#pragma once

#include "framework/CString.h"

class PathSystem {
public:
    virtual ~PathSystem() = default;
    // The short (8.3) form of an existing path; false when there is none.
    virtual bool ShortPath(const char* path, CString& out) const = 0;
    // Equal texts by the system's rules for file names (any case).
    virtual bool SameText(const char* a, const char* b) const = 0;
};

// A folder as given: without trailing blanks and backslashes, except the
// one of a drive's root ("C:\").
CString TrimFolder(const char* folder);

// A path from a drive's root ("C:\...") or a network share ("\\server\share...").
bool IsFullPath(const char* path);

// The folder a path lies in: all before its last backslash ("" for none).
CString ParentFolder(const char* path);

// True when the file `path` lies directly in `folder`. Either may be in
// short form (NXLIB32 writes its driver's path so); a leading "\??\", as
// the service manager may keep a path, is passed over. Compared as texts
// first, then, when both exist, in their short forms.
bool InFolder(const char* path, const char* folder, const PathSystem& system);

// Blank-separated lists of names (the driver services an installation owns).
bool ListHas(const char* list, const char* name);
void ListAdd(CString& list, const char* name);
