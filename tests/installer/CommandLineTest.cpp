/*
 * Checks command-line parsing for setup and for the uninstaller run in place. The program name,
 * quoted or not, is skipped. /S sets silent only as an exact upper-case word, while /DEMO matches
 * in any case. The folder switch passed as the second argument takes the rest of the line. The
 * arguments string is the line without the program name, and a line built by InPlaceCommandLine
 * parses back to the same silent flag and folder.
 */
#include <gtest/gtest.h>

#include "installer/CommandLine.h"

TEST(CommandLine, SetupReadsSilentDemoAndAFolderWithSpacesLast) {
    // The folder holds spaces and non-ASCII bytes, and nothing after /D= is split into words.
    CommandLine c = ParseCommandLine("\"C:\\Down loads\\wavedesk-setup.exe\" /S /DEMO "
                                     "/D=C:\\Program Files\\Wellen B\xFCro\\Netz "
                                     "\xC4hre",
                                     "/D=");
    EXPECT_TRUE(c.silent);
    EXPECT_TRUE(c.demo);
    EXPECT_TRUE(c.folderGiven);
    EXPECT_STREQ("C:\\Program Files\\Wellen B\xFCro\\Netz \xC4hre", c.folder);
    EXPECT_STREQ("/S /DEMO /D=C:\\Program Files\\Wellen B\xFCro\\Netz \xC4hre", c.arguments);

    CommandLine none = ParseCommandLine("wavedesk-setup.exe", "/D=");
    EXPECT_FALSE(none.silent || none.demo || none.folderGiven);
    EXPECT_STREQ("", none.arguments);
}

TEST(CommandLine, SilentIsExactDemoIsAnyCaseAndOtherWordsPassOver) {
    CommandLine c = ParseCommandLine("setup.exe /s /demo", "/D=");
    EXPECT_FALSE(c.silent);
    EXPECT_TRUE(c.demo);
    // Words that only begin with /S or /DEMO, and a quoted /S, set nothing.
    c = ParseCommandLine("setup.exe /SILENT /DEMOS \"/S\" /NCRC", "/D=");
    EXPECT_FALSE(c.silent);
    EXPECT_FALSE(c.demo);
    c = ParseCommandLine("setup.exe \"an argument\" /S", "/D=");
    EXPECT_TRUE(c.silent);
}

TEST(CommandLine, FolderSwitchTakesTheRestOfTheLineLessTrailingBlanksAndBackslashes) {
    // /S after /D= belongs to the folder, so silent stays off. The two trailing blanks are
    // dropped.
    CommandLine c = ParseCommandLine("setup.exe /D=C:\\A /S  ", "/D=");
    EXPECT_FALSE(c.silent);
    EXPECT_STREQ("C:\\A /S", c.folder);
    c = ParseCommandLine("setup.exe /D=C:\\A\\B\\\\", "/D=");
    EXPECT_STREQ("C:\\A\\B", c.folder);
    // A drive root keeps its backslash.
    c = ParseCommandLine("setup.exe /D=D:\\", "/D=");
    EXPECT_STREQ("D:\\", c.folder);
    // Only the prefix passed to the parser is read as the folder switch.
    c = ParseCommandLine("setup.exe _?=C:\\A", "/D=");
    EXPECT_FALSE(c.folderGiven) << "the uninstaller's switch";
}

TEST(CommandLine, UninstallerRunInPlaceReadsItsFolderAndArguments) {
    // The executable path is quoted and the arguments go in as given; the trailing blank of "/S "
    // separates them from _?=. The folder comes last because its switch takes the rest of the
    // line.
    CString line = InPlaceCommandLine("C:\\Temp\\~wdu1A2B.exe", "/S ",
                                      "C:\\Program Files\\VELNORA\\KX750 Configuration Utility");
    EXPECT_STREQ("\"C:\\Temp\\~wdu1A2B.exe\" /S _?=C:\\Program Files\\VELNORA\\KX750 "
                 "Configuration Utility",
                 line);
    CommandLine c = ParseCommandLine(line, "_?=");
    EXPECT_TRUE(c.silent);
    EXPECT_TRUE(c.folderGiven);
    EXPECT_STREQ("C:\\Program Files\\VELNORA\\KX750 Configuration Utility", c.folder);

    CommandLine interactive =
        ParseCommandLine(InPlaceCommandLine("C:\\T\\u.exe", "", "C:\\X"), "_?=");
    EXPECT_FALSE(interactive.silent);
    EXPECT_STREQ("C:\\X", interactive.folder);
}
