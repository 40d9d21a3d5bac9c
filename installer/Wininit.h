// WININIT.INI, through which Windows 95, 98 and Me replace and delete files
// in use: its [rename] section is carried out at the next start, before
// Windows runs ("target=source" moves source over target, "NUL=source"
// deletes it; short names only, as it runs under DOS). Several lines may
// name NUL, which the profile functions cannot write (one value per name),
// so the file is edited as text.
#pragma once

#include "framework/CString.h"

// `ini` (the file's text, maybe empty) with "target=source" at the end of
// its [rename] section, which is added when missing. A line that is already
// there is not added again. Lines end in CR LF.
CString AddWininitRename(const char* ini, const char* target, const char* source);
