// The command line as the start-up hands it to main and WinMain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/CommandLine.h"

namespace {

std::vector<std::string> Split(const char* line, const unsigned char* lead = nullptr) {
    size_t chars = 0;
    int argc = RtSplitCommandLine(line, lead, nullptr, nullptr, &chars);
    // Exactly the sizes counted: the sanitizers catch any write beyond.
    std::vector<char*> argv(static_cast<size_t>(argc) + 1, reinterpret_cast<char*>(1));
    std::vector<char> text(chars);
    size_t filled = 0;
    EXPECT_EQ(argc, RtSplitCommandLine(line, lead, argv.data(), text.data(), &filled));
    EXPECT_EQ(chars, filled);
    EXPECT_EQ(nullptr, argv[static_cast<size_t>(argc)]);
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

using Args = std::vector<std::string>;

} // namespace

TEST(RuntimeCommandLine, ArgumentsSplitByMsvcrtsRules) {
    EXPECT_EQ(Args({"nxsim", "network", "add", "Lab"}), Split("nxsim network add Lab"));
    EXPECT_EQ(Args({"C:\\Program Files\\x.exe", "a"}), Split("\"C:\\Program Files\\x.exe\" a"));
    EXPECT_EQ(Args({"p", "a b", "c"}), Split("p \"a b\" c"));
    EXPECT_EQ(Args({"p", "ab c"}), Split("p a\"b c\""));            // quotes within an argument
    EXPECT_EQ(Args({"p", "a\"b"}), Split("p a\\\"b"));              // \" is a quote
    EXPECT_EQ(Args({"p", "a\\b c"}), Split("p a\\\\\"b c\""));      // \\" a backslash, then quotes
    EXPECT_EQ(Args({"p", "a\\\"b"}), Split("p a\\\\\\\"b"));        // \\\" a backslash and a quote
    EXPECT_EQ(Args({"p", "a\\\\b", "c\\"}), Split("p a\\\\b c\\")); // else backslashes stay
    EXPECT_EQ(Args({"p", "a\"b", "c"}), Split("p \"a\"\"b c\""));   // "" in quotes: ", quotes end
    EXPECT_EQ(Args({"p", "", "x"}), Split("p \"\" x"));
    EXPECT_EQ(Args({"p", "a"}), Split("p \t a \t "));
    EXPECT_EQ(Args({"p", "a\nb"}), Split("p a\nb")); // only spaces and tabs separate
}

TEST(RuntimeCommandLine, ProgramNameEndsAtItsQuoteOrWhiteSpaceWithoutEscapes) {
    EXPECT_EQ(Args({"prog name", "rest", "a"}), Split("\"prog name\"rest a"));
    EXPECT_EQ(Args({"C:\\dir\\", "x", "y"}), Split("\"C:\\dir\\\" x y"));
    EXPECT_EQ(Args({"a\\\"b", "c"}), Split("a\\\"b c"));
    EXPECT_EQ(Args({"unterminated name"}), Split("\"unterminated name"));
    EXPECT_EQ(Args({""}), Split(""));
}

TEST(RuntimeCommandLine, LeadBytesKeepTheirTrailOutOfTheSyntax) {
    unsigned char lead[256] = {};
    lead[0x81] = 1;
    // 0x5C as a trail byte is no backslash before the quote.
    EXPECT_EQ(Args({"p", "\x81\x5C"
                         "a b"}),
              Split("p \x81\x5C\"a b\"", lead));
    EXPECT_EQ(Args({"p", "\x81\"a", "b"}), Split("p \x81\x5C\"a b", nullptr)); // else it is
    EXPECT_EQ(Args({"\x81\x20x", "y"}), Split("\x81\x20x y", lead));
    EXPECT_EQ(Args({"p", "\x81"}), Split("p \x81", lead)); // a lead byte at the end
}

TEST(RuntimeCommandLine, WinMainGetsTheLinePastTheProgramNameAndItsWhiteSpace) {
    EXPECT_STREQ("-x \"a b\"", RtSkipProgramName("\"C:\\a b\\w.exe\"  -x \"a b\"", nullptr));
    EXPECT_STREQ("-x", RtSkipProgramName("w.exe\t-x", nullptr));
    EXPECT_STREQ("", RtSkipProgramName("w.exe", nullptr));
    EXPECT_STREQ("", RtSkipProgramName("\"w.exe", nullptr));
    EXPECT_STREQ("x y", RtSkipProgramName("\"w.exe\"x y", nullptr));
    EXPECT_STREQ("y", RtSkipProgramName("w.exe\x01\r\ny", nullptr)); // control characters too
    unsigned char lead[256] = {};
    lead[0x81] = 1;
    EXPECT_STREQ("y", RtSkipProgramName("\"\x81\"x\" y", lead));
}
