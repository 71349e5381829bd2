/*
 * Checks how browser detection turns scripting-definition XML into a dictionary of flags, and how
 * that dictionary then settles a browser's family. The first half feeds small XML bodies to parse
 * and compares the whole resulting dictionary, so a flag set by mistake fails a case as surely as
 * a missing one. The second half skips the XML, builds dictionaries by hand and passes them to
 * familyFor with the family held so far. An empty optional and a dictionary with nothing set are
 * different answers throughout, and the two halves meet in that distinction.
 */
#include "Browsers/BrowserDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace norvale {
namespace {

using Dictionary = BrowserDetection::Dictionary;
using Family = BrowserKind::Family;

// Puts the body inside one suite of an otherwise complete definition. The XML declaration and the
// DOCTYPE stay in front of it, so the cases built here also need parse to get past a DTD
// reference. The adjacent literals join at compile time, before body is added.
std::string sdef(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE dictionary SYSTEM \"file://localhost/System/Library/DTDs/sdef.dtd\">\n"
           "<dictionary title=\"Browser Terminology\"><suite name=\"Browser Suite\" code=\"brws\">" +
           body + "</suite></dictionary>";
}

// Covers empty text, a plain message and XML that is cut short. The last one does name a tab
// class, but its two elements are never closed, so the text is refused as a whole and no partial
// result comes back.
TEST(ParseScriptingDefinition, TextThatIsNotXmlGivesNoDictionary) {
    EXPECT_EQ(BrowserDetection::parse(""), std::nullopt);
    EXPECT_EQ(BrowserDetection::parse("sdef: couldn't read the dictionary"), std::nullopt);
    EXPECT_EQ(BrowserDetection::parse("<dictionary><class name=\"tab\">"), std::nullopt);
}

// This text is well-formed and holds a command, yet a command alone is not enough: without a class
// there is no dictionary to speak of.
TEST(ParseScriptingDefinition, ADefinitionWithoutAnyClassGivesNoDictionary) {
    EXPECT_EQ(BrowserDetection::parse(sdef("<command name=\"open\" code=\"aevtodoc\"/>")), std::nullopt);
}

// One class is enough for a value, even when it sets no flag. The difference matters to familyFor,
// which keeps a chromium row when there is no dictionary but moves it to windows when a dictionary
// lacks usable tabs.
TEST(ParseScriptingDefinition, OnlyAnApplicationClassGivesADictionaryWithNothingSet) {
    auto dictionary = BrowserDetection::parse(sdef("<class name=\"application\" code=\"capp\"/>"));
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(*dictionary, Dictionary{});
}

// The text in what is streamed into the failure message, since the generated test names carry only
// an index.
struct FlagCase {
    const char* what;
    std::string body;
    Dictionary expected;
};

// Starts from a default dictionary, so a case names just the flags it expects to differ. The
// parameter is a plain function pointer, which means the lambdas passed in cannot capture
// anything.
Dictionary with(void (*set)(Dictionary&)) {
    Dictionary dictionary;
    set(dictionary);
    return dictionary;
}

class DictionaryFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(DictionaryFlags, ReadsClassesExtensionsPropertiesAndElements) {
    auto dictionary = BrowserDetection::parse(sdef(GetParam().body));
    // Stops the case here when nothing was parsed, because dereferencing an empty optional below
    // would be undefined.
    ASSERT_TRUE(dictionary.has_value()) << GetParam().what;
    EXPECT_EQ(*dictionary, GetParam().expected) << GetParam().what;
}

// Names of classes, properties, element types and commands are matched in lower case, but the
// access value is matched as written. For current tab, a missing access or "rw" gives
// currentTabWritable, while "r" and "RW" give just windowHasCurrentTab. Properties count as direct
// children of their class, whereas classes are found at deeper levels too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryFlags,
    testing::Values(
        FlagCase{"tab properties",
                 "<class name=\"tab\"><property name=\"URL\" code=\"URL \"/><property name=\"title\"/>"
                 "<property name=\"Name\"/><property name=\"id\" access=\"r\"/></class>",
                 with([](Dictionary& d) { d.tabHasURL = d.tabHasTitle = d.tabHasName = d.tabHasID = true; })},
        FlagCase{"class names are compared lower-cased",
                 "<class name=\"Tab\"><property name=\"url\"/></class>",
                 with([](Dictionary& d) { d.tabHasURL = true; })},
        FlagCase{"window properties",
                 "<class name=\"window\"><property name=\"active tab index\"/><property name=\"bounds\"/>"
                 "<property name=\"profile\"/><property name=\"space\"/></class>",
                 with([](Dictionary& d) {
                     d.windowHasActiveTabIndex = d.windowHasBounds = d.windowHasProfile = d.windowHasSpace = true;
                 })},
        FlagCase{"current tab read-only",
                 "<class name=\"window\"><property name=\"current tab\" access=\"r\"/></class>",
                 with([](Dictionary& d) { d.windowHasCurrentTab = true; })},
        FlagCase{"current tab without access counts as rw",
                 "<class name=\"window\"><property name=\"current tab\"/></class>",
                 with([](Dictionary& d) { d.windowHasCurrentTab = d.currentTabWritable = true; })},
        FlagCase{"access is compared as written",
                 "<class name=\"window\"><property name=\"current tab\" access=\"RW\"/></class>",
                 with([](Dictionary& d) { d.windowHasCurrentTab = true; })},
        FlagCase{"a later property of the same name replaces the earlier",
                 "<class name=\"window\"><property name=\"current tab\" access=\"rw\"/>"
                 "<property name=\"Current Tab\" access=\"r\"/></class>",
                 with([](Dictionary& d) { d.windowHasCurrentTab = true; })},
        FlagCase{"a class extension of window",
                 "<class-extension extends=\"window\"><property name=\"current tab\" access=\"rw\"/></class-extension>"
                 "<class name=\"tab\"><property name=\"url\"/><property name=\"name\"/></class>",
                 with([](Dictionary& d) {
                     // The extends attribute does the work of a class name here, so the extension
                     // sets window flags although the body has no window class of its own.
                     d.windowHasCurrentTab = d.currentTabWritable = true;
                     d.tabHasURL = d.tabHasName = true;
                 })},
        FlagCase{"flags of classes of one name add up",
                 "<class name=\"tab\"><property name=\"url\"/></class>"
                 "<class-extension extends=\"tab\"><property name=\"title\"/></class-extension>",
                 with([](Dictionary& d) { d.tabHasURL = d.tabHasTitle = true; })},
        FlagCase{"a space class", "<class name=\"space\"/>", with([](Dictionary& d) { d.hasSpaces = true; })},
        FlagCase{"a window element of type space",
                 "<class name=\"window\"><element type=\"Space\"/><element type=\"tab\"/></class>",
                 with([](Dictionary& d) { d.hasSpaces = true; })},
        FlagCase{"elements of other classes do not count",
                 "<class name=\"application\"><element type=\"space\"/></class>", Dictionary{}},
        FlagCase{"properties are read only from direct children",
                 "<class name=\"tab\"><responds-to><property name=\"url\"/></responds-to></class>", Dictionary{}},
        FlagCase{"classes nested deeper are found",
                 "<class name=\"application\"/><suite name=\"Other\"><class name=\"tab\"><property name=\"url\"/>"
                 "</class></suite>",
                 with([](Dictionary& d) { d.tabHasURL = true; })},
        FlagCase{"commands lower-cased",
                 "<class name=\"application\"/><command name=\"Close\"/><command name=\"make\"/><command code=\"x\"/>",
                 with([](Dictionary& d) { d.commands = {"close", "make"}; })}));

// An empty dictionary stands for a browser whose definition could not be read, and current is the
// family its row holds beforehand.
struct FamilyCase {
    const char* what;
    std::optional<Dictionary> dictionary;
    Family current;
    Family expected;
};

// The URL flag is fixed to true because titles and names decide nothing without it: the row "title
// without url" ends as windows.
Dictionary tabs(bool title, bool name = false) {
    Dictionary d;
    d.tabHasURL = true;
    d.tabHasTitle = title;
    d.tabHasName = name;
    return d;
}

// Takes the dictionary by value, so the change is made to a copy and the calls can be nested
// inside a table row.
Dictionary plus(Dictionary d, void (*set)(Dictionary&)) {
    set(d);
    return d;
}

class SettledFamily : public testing::TestWithParam<FamilyCase> {};

TEST_P(SettledFamily, FollowsTheDictionary) {
    const auto& row = GetParam();
    // Only the family varies between rows; both optional fields stay empty.
    BrowserKind current{"com.example.Browser", "Example", std::nullopt, row.current, std::nullopt};
    EXPECT_EQ(BrowserDetection::familyFor(row.dictionary, current), row.expected) << row.what;
}

// An active tab index wins over spaces, and spaces without it mean arc. Next, a current tab gives
// webkit even when tabs have titles, a title without one gives chromium, and a name without a
// title gives webkit. With a URL alone, windows and firefox rows stay as they are and a chromium
// row falls back to windows. Most rows start from a family other than the expected one, so that
// returning the current family unchanged would fail them.
INSTANTIATE_TEST_SUITE_P(
    Table, SettledFamily,
    testing::Values(
        FamilyCase{"spaces and active tab index", plus(tabs(true), [](Dictionary& d) {
                       d.hasSpaces = true;
                       d.windowHasActiveTabIndex = true;
                   }),
                   Family::windows, Family::chromium},
        FamilyCase{"spaces without active tab index", plus(tabs(true), [](Dictionary& d) { d.hasSpaces = true; }),
                   Family::windows, Family::arc},
        FamilyCase{"active tab index", plus(tabs(true), [](Dictionary& d) { d.windowHasActiveTabIndex = true; }),
                   Family::webkit, Family::chromium},
        FamilyCase{"current tab", plus(tabs(true), [](Dictionary& d) { d.windowHasCurrentTab = true; }),
                   Family::chromium, Family::webkit},
        FamilyCase{"name without title", tabs(false, true), Family::windows, Family::webkit},
        FamilyCase{"title without current tab", tabs(true), Family::windows, Family::chromium},
        FamilyCase{"url only, current windows", tabs(false), Family::windows, Family::windows},
        FamilyCase{"url only, current firefox", tabs(false), Family::firefox, Family::firefox},
        FamilyCase{"url only, current chromium", tabs(false), Family::chromium, Family::windows},
        FamilyCase{"title without url", plus(Dictionary{}, [](Dictionary& d) { d.tabHasTitle = true; }),
                   Family::chromium, Family::windows},
        FamilyCase{"no dictionary keeps a chromium row", std::nullopt, Family::chromium, Family::chromium},
        FamilyCase{"no dictionary keeps a firefox row", std::nullopt, Family::firefox, Family::firefox},
        FamilyCase{"no dictionary keeps a webkit row", std::nullopt, Family::webkit, Family::webkit}));

// With no current kind there is no family to keep, so windows is the fallback both for a missing
// dictionary and for one whose tabs have just a URL. A title still leads to chromium.
TEST(SettledFamily, ABrowserFoundNowWithoutDictionaryIsReadByItsWindows) {
    EXPECT_EQ(BrowserDetection::familyFor(std::nullopt, std::nullopt), Family::windows);
    EXPECT_EQ(BrowserDetection::familyFor(tabs(false), std::nullopt), Family::windows);
    EXPECT_EQ(BrowserDetection::familyFor(tabs(true), std::nullopt), Family::chromium);
}

}  // namespace
}  // namespace norvale
