#pragma once
// Names of parameterised test cases made from what each case tests, so that a case keeps its name from one
// build to the next (without a generator Google Test names a case by its index, or prints its bytes).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

// "a channel of the wrong sign" -> "AChannelOfTheWrongSign": ASCII letters and digits are kept, each word
// starting with a capital, and a character beyond ASCII becomes "U" and its code point in hex ("湿" ->
// "U6E7F"), so that cases told apart only by Chinese texts keep distinct names; anything else separates
// words. A text with none of them gives "Case".
inline std::string CaseName(std::string_view description)
{
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < description.size(); ++i) {
        const auto u = static_cast<unsigned char>(description[i]);
        if (u < 0x80) {
            if (std::isalnum(u)) {
                name += wordStart ? static_cast<char>(std::toupper(u)) : static_cast<char>(u);
                wordStart = false;
            } else {
                wordStart = true;
            }
            continue;
        }
        const int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
        char32_t code = u & (0x3F >> extra);
        for (int k = 0; k < extra && i + 1 < description.size(); ++k) code = (code << 6) | (description[++i] & 0x3F);
        char hex[16];
        std::snprintf(hex, sizeof hex, "U%X", static_cast<unsigned>(code));
        name += hex;
        wordStart = true;
    }
    return name.empty() ? "Case" : name;
}

// A name generator naming each case by one of its text members: NamedBy<&TCase::what>().
template <auto Member>
struct NamedBy {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.*Member);
    }
};

// A name generator naming each case by how it prints (its PrintTo), for cases described by several fields.
struct PrintedName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(::testing::PrintToString(info.param));
    }
};

} // namespace testing_support
