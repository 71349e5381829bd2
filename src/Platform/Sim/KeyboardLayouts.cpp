/*
 * Looks up what a key types on one of two known layouts, from constant tables built on first use.
 * translateKeyCode picks the layout's table through tableFor and falls back on the control keys
 * that both layouts share. A new layout needs a table and a branch in both tableFor and
 * keyboardLayoutName, which test the identifiers separately.
 */
#include "Platform/Sim/KeyboardLayouts.h"

#include <map>
#include <string>
#include <utility>

namespace norvale::sim {

namespace {

using Table = std::map<std::uint16_t, std::string>;

// Keys that type the same control character on every layout.
const Table& controlKeys() {
    static const Table table{
        {36, "\r"},   {48, "\t"},   {49, " "},    {51, "\b"},   {53, "\x1b"}, {76, "\x03"}, {117, "\x7f"},
        {123, "\x1c"}, {124, "\x1d"}, {125, "\x1f"}, {126, "\x1e"}, {115, "\x01"}, {119, "\x04"}, {116, "\x0b"},
        {121, "\x0c"}, {122, "\x10"}, {120, "\x10"}, {99, "\x10"}, {118, "\x10"}, {96, "\x10"},  {97, "\x10"},
        {98, "\x10"},  {100, "\x10"}, {101, "\x10"}, {109, "\x10"}, {103, "\x10"}, {111, "\x10"},
    };
    return table;
}

// Also the base of the German table, so a change here shows there too unless that key is among its
// differences.
const Table& us() {
    static const Table table{
        {0, "a"},  {1, "s"},  {2, "d"},  {3, "f"},  {4, "h"},  {5, "g"},  {6, "z"},  {7, "x"},  {8, "c"},
        {9, "v"},  {10, "§"}, {11, "b"}, {12, "q"}, {13, "w"}, {14, "e"}, {15, "r"}, {16, "y"}, {17, "t"},
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="}, {25, "9"}, {26, "7"},
        {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "o"}, {32, "u"}, {33, "["}, {34, "i"}, {35, "p"},
        {37, "l"}, {38, "j"}, {39, "'"}, {40, "k"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "n"},
        {46, "m"}, {47, "."}, {50, "`"},
    };
    return table;
}

// German differs from US where the keys are engraved differently: Y and Z swap, umlauts, ß.
const Table& german() {
    static const Table table = [] {
        // A copy, so keys not listed below keep their US character: key 0 stays "a", while key 6
        // changes from "z" to "y".
        Table t = us();
        std::pair<std::uint16_t, std::string> differences[] = {
            {6, "y"},  {16, "z"}, {10, "^"}, {24, "´"}, {27, "ß"}, {30, "+"},
            {33, "ü"}, {39, "ä"}, {41, "ö"}, {42, "#"}, {44, "-"}, {50, "<"},
        };
        // Moved in whole: assigning the short literals in place makes g++ 12 warn falsely of overlapping
        // copies (-Wrestrict) in optimised builds.
        for (auto& [keyCode, text] : differences) t[keyCode] = std::move(text);
        return t;
    }();
    return table;
}

// The comparison is by characters, not by pointer, and must match exactly. Null stands for an
// unknown layout.
const Table* tableFor(std::string_view identifier) {
    if (identifier == usLayout) return &us();
    if (identifier == germanLayout) return &german();
    return nullptr;
}

}  // namespace

std::string keyboardLayoutName(std::string_view identifier) {
    if (identifier == usLayout) return "U.S.";
    if (identifier == germanLayout) return "German";
    return {};
}

std::optional<std::string> translateKeyCode(std::string_view identifier, std::uint16_t keyCode) {
    const Table* table = tableFor(identifier);
    // An unknown layout yields nothing even for keys such as Return, whose character does not
    // depend on the layout.
    if (!table) return std::nullopt;
    if (auto it = table->find(keyCode); it != table->end()) return it->second;
    // Key 36 is in neither layout table and so comes from here as "\r". The tables share no key
    // code at present; if one were added to both, the layout's entry would win.
    if (auto it = controlKeys().find(keyCode); it != controlKeys().end()) return it->second;
    return std::nullopt;
}

}  // namespace norvale::sim
