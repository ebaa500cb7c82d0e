/*
 * Reads the message headers as plain text at run time and fails when two constants spell out the
 * same wording. CollectTexts finds a definition by its marker and LiteralAt reads its value, both
 * moving one offset forward through the file. The map leads from a text to the names that define
 * it, so a repeated text shows up as a list of two or more names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads the C string literals that follow `Name =` up to the `;`, joined and unescaped.
// A definition that refers to another text (`= msg::Name;`) yields nothing.
std::string LiteralAt(const std::string& text, size_t& at)
{
    std::string value;
    while (at < text.size() && text[at] != ';') {
        if (text[at++] != '"')
            continue;
        for (; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] != '\\') {
                value += text[at];
                continue;
            }
            const char escaped = text[++at];
            // Takes two hex digits: \xC3 becomes one byte, and at stops on the 3 so that the
            // loop's ++at leaves the escape.
            if (escaped == 'x') {
                value += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
                at += 2;
            } else {
                value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
        }
        // Steps over the closing quote, which would otherwise open a new literal.
        ++at;
    }
    return value;
}

// Every `constexpr const char* Name = "..."` of a header, by its text.
void CollectTexts(const std::string& path, std::map<std::string, std::vector<std::string>>& texts)
{
    std::ifstream file(path, std::ios::binary);
    // A failure here leaves only this function; the test goes on with the next header.
    ASSERT_TRUE(file) << path;
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::string marker = "constexpr const char* ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        at += marker.size();
        const size_t equals = text.find('=', at);
        const std::string name = path + ": " + text.substr(at, text.find_first_of(" =", at) - at);
        at = equals + 1;
        const std::string value = LiteralAt(text, at);
        // Values without an ASCII letter, such as the empty one of an alias, may repeat.
        if (value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos)
            texts[value].push_back(name);
    }
}

TEST(Texts, everyTextIsDefinedOnce)
{
    std::map<std::string, std::vector<std::string>> texts;
    for (const char* header : {"core/Messages.h", "runner/RunnerMessages.h", "platform/PlatformMessages.h", "ui/Strings.h",
                               "ui/DiagramStrings.h"})
        CollectTexts(std::string(QUENDAL_SOURCE_DIR) + "/" + header, texts);
    ASSERT_GT(texts.size(), 50u); // the reading found the headers' texts
    for (const auto& [text, names] : texts)
        EXPECT_EQ(names.size(), 1u) << '"' << text << "\" in " << testing::PrintToString(names);
}

} // namespace
