// The scroll planner's search: the scroll found between the rows shown and
// the rows wanted, and its gain against the overhead.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/terminal/term_scroll.h"

namespace {

// Screens as strings, one letter a row; every row costs 50 to draw and 50 to
// update in place when it differs.
ScrollPlan Plan(const std::string& shown, const std::string& wanted, int overhead = 16) {
    std::vector<uint64_t> s(shown.begin(), shown.end());
    std::vector<uint64_t> w(wanted.begin(), wanted.end());
    std::vector<int> update;
    std::vector<int> draw(shown.size(), 50);
    for (size_t r = 0; r < shown.size(); ++r) {
        update.push_back(shown[r] == wanted[r] ? 0 : 50);
    }
    return FindScroll(s.data(), w.data(), update.data(), draw.data(),
                      static_cast<int>(shown.size()), overhead);
}

struct ScrollCase {
    const char* Shown;
    const char* Wanted;
    int Top, Bottom, Shift;
};

const ScrollCase ScrollCases[] = {
    // A document one row down under fixed title and status rows.
    {"TabcdefS", "TbcdefgS", 1, 6, 1},
    // One row up.
    {"TabcdefS", "TzabcdeS", 1, 6, -1},
    // A page on: one row stays in view, moved to the top.
    {"TabcdefS", "TfuvwxyS", 1, 6, 5},
    // The whole screen.
    {"abcdefgh", "bcdefghi", 0, 7, 1},
    // Nothing moved, or nothing to gain.
    {"TabcdefS", "TabcdefS", 0, 0, 0},
    {"TabcdefS", "TuvwxyzS", 0, 0, 0},
};

TEST(TermScroll, FindsTheRowsThatMoved) {
    for (const ScrollCase& c : ScrollCases) {
        ScrollPlan plan = Plan(c.Shown, c.Wanted);
        EXPECT_EQ(plan.Shift, c.Shift) << c.Shown << " -> " << c.Wanted;
        if (c.Shift != 0) {
            EXPECT_EQ(plan.Top, c.Top) << c.Shown << " -> " << c.Wanted;
            EXPECT_EQ(plan.Bottom, c.Bottom) << c.Shown << " -> " << c.Wanted;
        }
    }
}

TEST(TermScroll, LeavesOutARowThatChangesLittleInPlace) {
    // The status row's number changes (cheap in place): scrolling it along
    // would mean drawing it whole.
    std::vector<uint64_t> shown = {'T', 'a', 'b', 'c', 'd', 'S'};
    std::vector<uint64_t> wanted = {'T', 'b', 'c', 'd', 'e', 's'};
    std::vector<int> update = {0, 50, 50, 50, 50, 2};
    std::vector<int> draw = {50, 50, 50, 50, 50, 80};
    ScrollPlan plan = FindScroll(shown.data(), wanted.data(), update.data(), draw.data(), 6, 16);
    EXPECT_EQ(plan.Shift, 1);
    EXPECT_EQ(plan.Top, 1);
    EXPECT_EQ(plan.Bottom, 4);
}

TEST(TermScroll, NeedsAGainAboveTheOverhead) {
    // One matching row saves 50: not worth a scroll that costs 60, or one
    // that costs just as much.
    EXPECT_EQ(Plan("abcd", "bxyz", 60).Shift, 0);
    EXPECT_EQ(Plan("abcd", "bxyz", 50).Shift, 0);
    EXPECT_NE(Plan("abcd", "bxyz", 16).Shift, 0);
    EXPECT_EQ(Plan("a", "b").Shift, 0);
}

// Every region and shift, searched as the scroll plan defines its gain: the
// first shift (upward before downward), bottom and top with the greatest
// gain above the overhead; downward only where it gains more than upward.
ScrollPlan EveryScroll(const std::vector<uint64_t>& shown, const std::vector<uint64_t>& wanted,
                       const std::vector<int>& update, const std::vector<int>& draw, int overhead) {
    int rows = static_cast<int>(shown.size());
    ScrollPlan best[2];
    long bestGain[2] = {overhead, overhead};
    for (int direction = 0; direction < 2; ++direction) {
        auto at = [rows, direction](int i) { return direction == 0 ? i : rows - 1 - i; };
        for (int s = 1; s < rows; ++s) {
            bool any = false;
            for (int r = 0; r + s < rows; ++r) {
                any = any || (shown[at(r + s)] == wanted[at(r)] && update[at(r)] > 0);
            }
            if (!any) {
                continue;
            }
            for (int b = s; b < rows; ++b) {
                long bestForB = 0;
                int topForB = -1;
                for (int a = 0; a <= b - s; ++a) {
                    long gain = 0;
                    for (int r = a; r <= b; ++r) {
                        bool received = r <= b - s;
                        bool match = received && shown[at(r + s)] == wanted[at(r)];
                        gain += update[at(r)] - (match ? 0 : draw[at(r)]);
                    }
                    if (topForB < 0 || gain > bestForB) {
                        bestForB = gain;
                        topForB = a;
                    }
                }
                if (bestForB > bestGain[direction]) {
                    bestGain[direction] = bestForB;
                    best[direction] = ScrollPlan{topForB, b, s};
                }
            }
        }
    }
    if (best[1].Shift != 0 && bestGain[1] > bestGain[0]) {
        return ScrollPlan{rows - 1 - best[1].Bottom, rows - 1 - best[1].Top, -best[1].Shift};
    }
    return best[0];
}

// The search skips shifts that cannot gain enough and finds the shifts worth
// a look through the rows' keys: on screens of few distinct rows (many
// shifts match, many ties), it must pick what a search of every region picks.
TEST(TermScroll, FindsWhatASearchOfEveryRegionFinds) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 3000; ++round) {
        int rows = 2 + static_cast<int>(next(12));
        uint32_t kinds = 2 + next(5);
        std::vector<uint64_t> shown, wanted;
        std::vector<int> update, draw;
        for (int r = 0; r < rows; ++r) {
            shown.push_back(next(kinds));
            wanted.push_back(next(4) == 0 ? shown.back() : next(kinds));
        }
        if (next(2) == 0) {
            // Part of the screen moved, as when a document scrolls.
            int shift = 1 + static_cast<int>(next(static_cast<uint32_t>(rows - 1)));
            for (int r = 0; r + shift < rows; ++r) {
                wanted[r] = shown[r + shift];
            }
        }
        for (int r = 0; r < rows; ++r) {
            draw.push_back(4 + static_cast<int>(next(60)));
            update.push_back(shown[r] == wanted[r] ? 0 : static_cast<int>(next(80)));
        }
        int overhead = static_cast<int>(next(40));
        ScrollPlan expected = EveryScroll(shown, wanted, update, draw, overhead);
        ScrollPlan plan =
            FindScroll(shown.data(), wanted.data(), update.data(), draw.data(), rows, overhead);
        ASSERT_EQ(plan.Shift, expected.Shift) << "round " << round;
        if (plan.Shift != 0) {
            ASSERT_EQ(plan.Top, expected.Top) << "round " << round;
            ASSERT_EQ(plan.Bottom, expected.Bottom) << "round " << round;
        }
    }
}

}  // namespace
