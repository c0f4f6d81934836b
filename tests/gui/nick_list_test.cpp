// The user list: order, lookups, capacity, the widget's lines and the selected nick.
#include "client/nick_list.h"

#include <FL/Fl_Browser.H>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour_lines/ansi_browser.h"

namespace {

// Drives a NickList attached to a real browser widget and compares both sides: the stored records,
// read directly from entries, and the widget's lines. Calls such as add, set_op and rename change
// the records; refresh() then sorts them and gives the widget one line per record, so that a
// selected line can be traced back to its nick. The sort itself is checked against a slow
// reference. One list serves a whole test, so loops clear it before each round.
struct Nick {
    const char *nick;
    int op;
    int voice;
};

class NickListTest : public ::testing::Test {
protected:
    NickListTest() : browser(0, 0, 130, 258), list(&browser) { browser.type(FL_HOLD_BROWSER); }

    void fill(const std::vector<Nick> &nicks)
    {
        // Flags are set by nick and land on the first record of that name, so a second {"dup", 1,
        // 0} would mark the first dup again. bob and Bob are different nicks and get their own
        // flags.
        for (const Nick &n : nicks) {
            list.add(n.nick);
            if (n.op)
                list.set_op(n.nick);
            if (n.voice)
                list.set_voice(n.nick);
        }
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        for (int i = 1; i <= browser.size(); i++)
            result.push_back(browser.text(i));
        return result;
    }

    // Gives the stored order without a refresh and stops at count(), so stale records behind it do
    // not appear.
    std::vector<std::string> records() const
    {
        std::vector<std::string> result;
        for (int i = 0; i < list.count(); i++)
            result.push_back(list.entries[i].nick);
        return result;
    }

    AnsiBrowser browser;
    NickList list;
};

using Lines = std::vector<std::string>;

// A plain exchange sort by sorts_after, the slow and obvious reference for sort().
void reference_bubble_sort(NickEntry *entries, int n)
{
    if (n < 2)
        return;
    // Each pass carries the entry that sorts last up to limit, so the next pass can stop one place
    // earlier.
    for (int limit = n - 1; limit >= 1; limit--) {
        bool exchanged = false;
        for (int i = 0; i < limit; i++) {
            if (NickList::sorts_after(entries[i], entries[i + 1])) {
                NickEntry t = entries[i];
                entries[i] = entries[i + 1];
                entries[i + 1] = t;
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
}

}  // namespace

TEST_F(NickListTest, ConstructorInstallsTheEmptyCallback)
{
    EXPECT_EQ(browser.callback(), empty_cb);
    EXPECT_EQ(list.count(), 0);
    list.refresh();
    EXPECT_EQ(browser.size(), 0);
    EXPECT_STREQ(list.get_selected_nick(), "");
}

TEST_F(NickListTest, RefreshShowsOperatorsFirstThenCaseBlindOrder)
{
    // Operators come first; within each group the case-blind nick decides. Voice has no part in
    // the order: Carl stands last because c follows a. Letters fold to lower case, which puts '['
    // (91) before 'z' (122) and '{' (123) after it; upper case would put '[' behind 'Z' (90).
    // Nicks that differ only in case, such as bob and Bob, keep the order in which they were
    // added. With both flags set, @C180 precedes @C60.
    struct Case {
        const char *name;
        std::vector<Nick> nicks;
        Lines expected;
    } cases[] = {
        {"operators first, then plain users and _, voiced users last",
         {{"bob", 1, 0}, {"Bob", 1, 0}, {"Carl", 0, 1}, {"alice", 0, 0}, {"_x", 0, 0}, {"anna", 0, 0}, {"ann", 0, 0}},
         {"@C180bob", "@C180Bob", "_x", "alice", "ann", "anna", "@C60Carl"}},
        {"only letters fold: [ before Z/z, { after", {{"{a", 0, 0}, {"zed", 0, 0}, {"[b", 0, 0}, {"Zed", 0, 0}},
         {"[b", "zed", "Zed", "{a"}},
        {"voiced operator stays among operators", {{"b", 1, 0}, {"c", 1, 1}, {"a", 0, 0}},
         {"@C180b", "@C180@C60c", "a"}},
        {"one record", {{"solo", 0, 1}}, {"@C60solo"}},
        {"duplicates give two lines", {{"dup", 0, 0}, {"dup", 0, 0}}, {"dup", "dup"}},
    };
    for (const Case &c : cases) {
        list.clear();
        fill(c.nicks);
        list.refresh();
        EXPECT_EQ(lines(), c.expected) << c.name;
    }
}

TEST_F(NickListTest, SortGivesExactlyTheBubbleSortOrder)
{
    std::mt19937 random(7);
    // Case pairs, a name that begins another and characters on either side of the letters test the
    // comparison's edges; \xe9 is negative where char is signed.
    const char *names[] = {"a", "A", "ab", "AB", "b", "[", "{", "_", "a_", "\xe9", "z", "Z"};
    for (int round = 0; round < 200; round++) {
        list.clear();
        int n = 1 + (int)(random() % 40);
        for (int i = 0; i < n; i++) {
            list.add(names[random() % 12]);
            // Written by index, because set_op() would reach only the first of several equal
            // names.
            list.entries[i].op = (int)(random() % 2);
            list.entries[i].voice = (int)(random() % 2);
            // The names have at most two characters, so the array's last byte lies behind the
            // terminator and is no part of the name. It tells equal records apart, and memcmp then
            // also notices when sort() changes their order.
            list.entries[i].nick[sizeof list.entries[i].nick - 1] = (char)i;  // marks the original place
        }
        NickEntry expected[NICK_LIST_CAPACITY];
        memcpy(expected, list.entries, sizeof(NickEntry) * n);
        reference_bubble_sort(expected, n);
        list.sort();
        ASSERT_EQ(memcmp(expected, list.entries, sizeof(NickEntry) * n), 0) << "round " << round;
    }
}

TEST_F(NickListTest, LookupsAreCaseSensitiveAndActOnTheFirstMatch)
{
    fill({{"bob", 0, 0}, {"dup", 0, 0}, {"dup", 0, 0}});
    // No record is spelled BOB, so this changes nothing. is_op() gives -1 for an unknown nick,
    // which a bare truth test would take for an operator.
    list.set_op("BOB");
    EXPECT_EQ(list.is_op("BOB"), -1);
    EXPECT_EQ(list.is_op("bob"), 0);
    EXPECT_EQ(list.is_voice("nobody"), -1);

    list.set_op("dup");
    EXPECT_EQ(list.entries[1].op, 1);
    EXPECT_EQ(list.entries[2].op, 0);
    list.rename("dup", "renamed");
    EXPECT_EQ(records(), Lines({"bob", "renamed", "dup"}));
    EXPECT_EQ(list.is_op("renamed"), 1) << "rename keeps the flags";
    list.remove("dup");
    list.remove("nobody");
    list.rename("nobody", "x");
    EXPECT_EQ(records(), Lines({"bob", "renamed"}));
}

TEST_F(NickListTest, RenamedOperatorMovesWithItsPrefix)
{
    fill({{"alpha", 0, 0}, {"zulu", 1, 1}, {"beta", 1, 0}});
    // The new nick sorts before beta among the operators, and with voice cleared only @C180 is
    // left of its two prefixes.
    list.rename("zulu", "aaron");
    list.clear_voice("aaron");
    list.refresh();
    EXPECT_EQ(lines(), Lines({"@C180aaron", "@C180beta", "alpha"}));
}

TEST_F(NickListTest, RemoveAndClearLeaveStaleRecords)
{
    fill({{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}});
    list.remove("c");
    EXPECT_EQ(records(), Lines({"a", "b"}));
    EXPECT_STREQ(list.entries[2].nick, "c") << "the former last record stays where it stood";
    list.remove("a");
    EXPECT_EQ(records(), Lines({"b"}));
    // b has moved down to index 0, and its old copy remains at index 1, now outside the count.
    EXPECT_STREQ(list.entries[1].nick, "b");
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_STREQ(list.entries[0].nick, "b");
    // The record still reads "b", but the search goes no further than count(), which is 0.
    EXPECT_EQ(list.find("b"), -1);
}

TEST_F(NickListTest, SelectedNickComesFromTheRecords)
{
    fill({{"op", 1, 0}, {"carol", 0, 1}, {"dave", 0, 0}});
    list.refresh();
    EXPECT_STREQ(list.get_selected_nick(), "");
    browser.select(2);
    EXPECT_STREQ(list.get_selected_nick(), "carol");
    EXPECT_STREQ(selected_nick, "carol");
    browser.select(1);
    char buffer[NICK_SIZE];
    list.get_selected(buffer);
    EXPECT_STREQ(buffer, "op") << "the nick without the line's colour code";

    // A channel pick empties the records; until the names arrive the widget keeps its lines
    // and a pick yields the nick it shows.
    list.clear();
    browser.select(3);
    EXPECT_STREQ(list.get_selected_nick(), "dave");

    list.add("new");
    list.refresh();
    EXPECT_EQ(browser.value(), 0) << "a refresh leaves no line selected";
    EXPECT_STREQ(list.get_selected_nick(), "");
}

// Servers allow nicks of 30 and more characters: each is kept whole up to 63, so a lookup
// never takes a user whose nick is only its start. A longer one is cut and still found.
TEST_F(NickListTest, LongNicksAreKeptWholeUpTo63)
{
    const std::string long_nick = "averyveryverylongnickname27";
    // The shorter nick is added first, so a lookup that compared only 19 characters would find
    // index 0 for the 27-character nick instead of 1.
    const std::string prefix = long_nick.substr(0, 19);
    list.add(prefix.c_str());
    list.add(long_nick.c_str());
    EXPECT_EQ(list.find(long_nick.c_str()), 1);
    list.set_op(long_nick.c_str());
    EXPECT_EQ(list.is_op(prefix.c_str()), 0);
    list.refresh();
    EXPECT_EQ(lines(), Lines({"@C180" + long_nick, prefix}));
    browser.select(1);
    EXPECT_STREQ(list.get_selected_nick(), long_nick.c_str());
    EXPECT_STREQ(selected_nick, long_nick.c_str());

    const std::string nick_63(63, 'n');
    list.clear();
    // Of 71 characters the first 63 are kept. find() and rename() treat their arguments alike, so
    // nicks that agree in their first 63 characters count as the same user.
    list.add((nick_63 + "overflow").c_str());
    EXPECT_EQ(records(), Lines({nick_63}));
    EXPECT_EQ(list.find((nick_63 + "other").c_str()), 0);
    list.rename((nick_63 + "x").c_str(), "short");
    EXPECT_EQ(records(), Lines({"short"}));
}

TEST_F(NickListTest, FullListRefusesFurtherNicks)
{
    for (int i = 0; i < NICK_LIST_CAPACITY; i++)
        list.add(("user" + std::to_string(i)).c_str());
    list.add("one-too-many");
    EXPECT_EQ(list.count(), NICK_LIST_CAPACITY);
    EXPECT_EQ(list.find("one-too-many"), -1);
    // The names start at user0, so user2549 in the last place means a capacity of 2550.
    EXPECT_STREQ(list.entries[NICK_LIST_CAPACITY - 1].nick, "user2549");
    // Removal moves the later records down and frees the last place, which the next add takes.
    list.remove("user0");
    list.add("fits-again");
    EXPECT_EQ(list.count(), NICK_LIST_CAPACITY);
    EXPECT_EQ(list.find("fits-again"), NICK_LIST_CAPACITY - 1);
    list.refresh();
    EXPECT_EQ(browser.size(), NICK_LIST_CAPACITY);
}
