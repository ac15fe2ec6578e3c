/*
 * Runs Format over a table of templates with numbered holes, optional number specs, escaped braces
 * and markup.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"

TEST(Format, NumberedHolesAndSpecs) {
    struct Case {
        std::string got, want;
    };
    // 2.25 is exact in binary, so the F1 row fixes how a tie rounds: to 2.2, not 2.3. A hole whose
    // index has no argument, such as {2} with one value, stays in the text as written.
    for (const Case& c : {
             Case{engine::Format("Problem on langIndex: {0} key id: {1}", 3, "Play"), "Problem on langIndex: 3 key id: Play"},
             Case{engine::Format("{1}/{0}", 10, 3), "3/10"},
             Case{engine::Format("{0}", 0.1f), "0.1"},
             Case{engine::Format("{0}", 2.5), "2.5"},
             Case{engine::Format("{0:F1}", 2.25f), "2.2"},
             Case{engine::Format("{0:F2}", 3.0f), "3.00"},
             Case{engine::Format("{0:D3}", 7), "007"},
             Case{engine::Format("{0:N0}", 1234567), "1,234,567"},
             Case{engine::Format("{0:0.0}", 1.26f), "1.3"},
             Case{engine::Format("{0}", true), "True"},
             Case{engine::Format("{{0}} {0}", 5), "{0} 5"},
             Case{engine::Format("{2}", 1), "{2}"},
             Case{engine::Format("{0} <color=red>{1}</color>", 1000, -16), "1000 <color=red>-16</color>"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}
