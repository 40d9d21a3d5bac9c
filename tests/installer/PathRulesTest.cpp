#include <gtest/gtest.h>

#include <map>
#include <string>

#include "installer/PathRules.h"

namespace {

// Only a to z are changed, so keys and comparisons fold ASCII case only.
std::string Upper(const char* text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Short names of the folders that exist; texts compare in any case.
class FakeSystem : public PathSystem {
public:
    std::map<std::string, std::string> shortNames;
    bool ShortPath(const char* path, CString& out) const override {
        // Keys are stored upper-cased, so a path is found whatever its case. A path missing from
        // the map has no short name, like a folder that doesn't exist.
        auto found = shortNames.find(Upper(path));
        if (found == shortNames.end())
            return false;
        out = found->second.c_str();
        return true;
    }
    bool SameText(const char* a, const char* b) const override { return Upper(a) == Upper(b); }
};

const char kFolder[] = "C:\\Program Files\\VELNORA\\KX750 Configuration Utility";

} // namespace

TEST(PathRules, FileDirectlyInTheFolderIsInItWrittenAnyOfItsWays) {
    FakeSystem system;
    // The long folder and its short form both map to the short form, so either spelling reduces to
    // the same text.
    system.shortNames[Upper(kFolder)] = "C:\\PROGRA~1\\VELNORA\\KX750C~1";
    system.shortNames["C:\\PROGRA~1\\VELNORA\\KX750C~1"] = "C:\\PROGRA~1\\VELNORA\\KX750C~1";
    EXPECT_TRUE(InFolder("C:\\Program Files\\VELNORA\\KX750 Configuration Utility\\NXPROTO.SYS",
                         kFolder, system));
    EXPECT_TRUE(InFolder("c:\\program files\\velnora\\kx750 configuration utility\\nxproto.sys",
                         kFolder, system));
    EXPECT_TRUE(
        InFolder("\\??\\C:\\Program Files\\VELNORA\\KX750 Configuration Utility\\NXPROTO.SYS",
                 kFolder, system));
    EXPECT_TRUE(InFolder("C:\\PROGRA~1\\VELNORA\\KX750C~1\\NXPROTO.SYS", kFolder, system));
    EXPECT_TRUE(InFolder("\\??\\C:\\PROGRA~1\\VELNORA\\KX750C~1\\NXPROTO.SYS",
                         "C:\\Program Files\\VELNORA\\KX750 Configuration Utility\\", system));
}

TEST(PathRules, FileElsewhereOrBelowIsNotInTheFolder) {
    FakeSystem system;
    EXPECT_FALSE(
        InFolder("C:\\Program Files\\VELNORA\\KX750 Configuration Utility\\drivers\\NXPROTO.SYS",
                 kFolder, system));
    EXPECT_FALSE(InFolder("C:\\Program Files\\VELNORA\\NXPROTO.SYS", kFolder, system));
    EXPECT_FALSE(InFolder("C:\\Other Vendor\\NXPROTO.SYS", kFolder, system));
    EXPECT_FALSE(InFolder("system32\\drivers\\NXPROTO.SYS", kFolder, system));
    EXPECT_FALSE(InFolder("NXPROTO.SYS", kFolder, system));
    // Short forms count only when both exist (a missing folder has none).
    system.shortNames["C:\\PROGRA~1\\VELNORA\\KX750C~1"] = "C:\\PROGRA~1\\VELNORA\\KX750C~1";
    EXPECT_FALSE(InFolder("C:\\PROGRA~1\\VELNORA\\KX750C~1\\NXPROTO.SYS", kFolder, system));
}

TEST(PathRules, FoldersAreTrimmedAndFullPathsKnown) {
    // Trailing blanks and backslashes are removed, but a drive root keeps one backslash and inner
    // spaces stay.
    EXPECT_STREQ("C:\\A", TrimFolder("C:\\A\\ "));
    EXPECT_STREQ("C:\\", TrimFolder("C:\\\\\\"));
    EXPECT_STREQ("C:\\A B", TrimFolder("C:\\A B"));
    EXPECT_STREQ("C:\\A", ParentFolder("C:\\A\\b.exe"));
    // The parent of a file at a drive root is the drive with no backslash. The parent of a bare
    // name is the empty string.
    EXPECT_STREQ("C:", ParentFolder("C:\\b.exe"));
    EXPECT_STREQ("", ParentFolder("b.exe"));

    // Full means a drive letter with a backslash, or a UNC path that names both a server and a
    // share.
    EXPECT_TRUE(IsFullPath("C:\\"));
    EXPECT_TRUE(IsFullPath("d:\\Programs\\X"));
    EXPECT_TRUE(IsFullPath("\\\\server\\share"));
    EXPECT_TRUE(IsFullPath("\\\\server\\share\\x"));
    EXPECT_FALSE(IsFullPath("C:"));
    EXPECT_FALSE(IsFullPath("C:relative"));
    EXPECT_FALSE(IsFullPath("Programs\\X"));
    EXPECT_FALSE(IsFullPath("\\Programs"));
    EXPECT_FALSE(IsFullPath("\\\\server"));
    EXPECT_FALSE(IsFullPath("\\\\server\\"));
    EXPECT_FALSE(IsFullPath(""));
}

TEST(PathRules, ServiceListsHoldWholeNamesInAnyCase) {
    CString list;
    EXPECT_FALSE(ListHas(list, "NXPROTO"));
    ListAdd(list, "NXPROTO4");
    // ListHas matches whole names only: NXPROTO is not found in a list that holds just NXPROTO4.
    EXPECT_FALSE(ListHas(list, "NXPROTO")) << "a name that another begins with";
    ListAdd(list, "NXPROTO");
    // ListAdd separates names with one blank.
    EXPECT_STREQ("NXPROTO4 NXPROTO", list);
    EXPECT_TRUE(ListHas(list, "nxproto"));
    // Leading, trailing and doubled blanks are skipped, and the empty name is not found.
    EXPECT_TRUE(ListHas("  NXPROTO  NXPROTO4 ", "NXPROTO4"));
    EXPECT_FALSE(ListHas("NXPROTO", ""));
}
