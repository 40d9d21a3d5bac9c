/*
 * Tests AddWininitRename, which adds a first=second line to the [rename] section of a wininit
 * text. It creates the section when there is none and appends at the end of an existing one,
 * whatever the section name's case. Every other line and section is kept, and nothing is added
 * when the same line is already there, ignoring case and blanks.
 */
#include <gtest/gtest.h>

#include "installer/Wininit.h"

TEST(Wininit, EmptyFileGetsARenameSection) {
    EXPECT_STREQ("[rename]\r\nNUL=C:\\PROGRA~1\\VELNORA\\KX750C~1\\NXLIB32.DLL\r\n",
                 AddWininitRename("", "NUL", "C:\\PROGRA~1\\VELNORA\\KX750C~1\\NXLIB32.DLL"));
    // A last line without CRLF gets one before the new section.
    EXPECT_STREQ("[386Enh]\r\nx=1\r\n[rename]\r\nNUL=C:\\A.SYS\r\n",
                 AddWininitRename("[386Enh]\r\nx=1", "NUL", "C:\\A.SYS"));
}

TEST(Wininit, LinesGoAtTheEndOfTheRenameSectionEveryOneKept) {
    const char ini[] = "[other]\r\nx=1\r\n[Rename]\r\nNUL=C:\\A.SYS\r\n[more]\r\ny=2\r\n";
    CString once = AddWininitRename(ini, "NUL", "C:\\B.SYS");
    EXPECT_STREQ(
        "[other]\r\nx=1\r\n[Rename]\r\nNUL=C:\\A.SYS\r\nNUL=C:\\B.SYS\r\n[more]\r\ny=2\r\n", once);
    CString twice = AddWininitRename(once, "C:\\C.EXE", "C:\\WDS1.TMP");
    EXPECT_STREQ("[other]\r\nx=1\r\n[Rename]\r\nNUL=C:\\A.SYS\r\nNUL=C:\\B.SYS\r\n"
                 "C:\\C.EXE=C:\\WDS1.TMP\r\n[more]\r\ny=2\r\n",
                 twice);
    EXPECT_STREQ("[rename]\r\nNUL=C:\\A.SYS\r\nNUL=C:\\B.SYS\r\n",
                 AddWininitRename("[rename]\r\nNUL=C:\\A.SYS\r\n", "NUL", "C:\\B.SYS"));
}

TEST(Wininit, LineAlreadyThereIsNotRepeated) {
    const char ini[] = "[rename]\r\n nul=c:\\a.sys \r\n";
    EXPECT_STREQ(ini, AddWininitRename(ini, "NUL", "C:\\A.SYS"));
}
