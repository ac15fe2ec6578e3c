/*
 * Pins down the date and duration types: their tick counts, calendar fields, text form, binary
 * form and arithmetic. A tick is 100 nanoseconds, and dates count them from the start of year 1.
 * Calendar results are compared with std::chrono day by day, while the other tests use chosen edge
 * cases. A common rule runs through them: out-of-range input yields a defined value, such as the
 * nearest end of the range, instead of wrapping.
 */
#include "engine/io/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ostream>

namespace engine {
// These overloads sit in the types' own namespace so that GoogleTest finds them by
// argument-dependent lookup. Ticks are printed too because the text stops at whole seconds, and
// two unequal dates could otherwise look the same.
void PrintTo(const DateTime& t, std::ostream* os) { *os << t.ToInvariantString() << " (" << t.Ticks() << ")"; }
void PrintTo(const TimeSpan& s, std::ostream* os) { *os << s.Ticks() << " ticks"; }
}  // namespace engine

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

TEST(DateTime, WellKnownTicks) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630'822'816'000'000'000);
    // A second has 10,000,000 ticks, so the last representable tick lies 9,999,999 after the start
    // of the final second.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).Ticks() + TimeSpan::TicksPerSecond - 1, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MinValue(), DateTime());
}

// Every day of the calendar, against the standard library's proleptic Gregorian calendar.
TEST(DateTime, CalendarFieldsAgreeWithStandardCalendarOnEveryDay) {
    using namespace std::chrono;
    // Chrono counts days from 1970 and DateTime from year 1, so this shift lines them up.
    // Multiplied by the ticks of a day it gives the 1970 value in the test above.
    const int daysFromYearOneTo1970 = 719'162;
    const int lastDay = static_cast<int>(DateTime::MaxTicks / TimeSpan::TicksPerDay);
    // The loop covers over 3.6 million days. Plain comparisons with FAIL leave the test at the
    // first mismatch, where EXPECT could print a message for every later day.
    for (int n = 0; n <= lastDay; ++n) {
        DateTime t(static_cast<std::int64_t>(n) * TimeSpan::TicksPerDay);
        year_month_day ymd{sys_days{days{n - daysFromYearOneTo1970}}};
        int y = static_cast<int>(ymd.year()), m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        if (t.Year() != y || t.Month() != m || t.Day() != d) {
            FAIL() << "day " << n << ": " << t.ToInvariantString() << " vs " << y << "-" << m << "-" << d;
        }
        // Both sides number the weekdays from Sunday as 0.
        if (t.DayOfWeek() != static_cast<int>(weekday{ymd}.c_encoding())) FAIL() << "weekday of day " << n;
        if (DateTime(y, m, d).Ticks() != t.Ticks()) FAIL() << "calendar constructor on day " << n;
        // Days since 1 January, plus one because the count starts at 1: 1 February gives 31 + 1 =
        // 32.
        int dayOfYear = static_cast<int>((sys_days{ymd} - sys_days{ymd.year() / January / 1}).count()) + 1;
        if (t.DayOfYear() != dayOfYear) FAIL() << "day of year of day " << n;
    }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    // A century year is a leap year only when 400 divides it, so 1900 is not one and 2000 is.
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
    // A month outside 1 to 12 has no days, and callers can take 0 as the sign of an invalid month.
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 0), 0);
}

TEST(DateTime, InvariantTextRoundTrips) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute, second;
    };
    for (const Case& c : {
             Case{"07/03/2024 14:05:09", 2024, 7, 3, 14, 5, 9},
             Case{"02/29/2024 23:59:59", 2024, 2, 29, 23, 59, 59},
             Case{"01/01/0001 00:00:00", 1, 1, 1, 0, 0, 0},
             Case{"12/31/9999 23:59:59", 9999, 12, 31, 23, 59, 59},
             Case{"10/09/0987 01:02:03", 987, 10, 9, 1, 2, 3},
         }) {
        SCOPED_TRACE(c.text);
        DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.ToInvariantString(), c.text);
        // The text carries no kind, so the caller supplies it and the result must bear it.
        auto parsed = DateTime::ParseInvariant(c.text, DateTimeKind::Utc);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->Ticks(), t.Ticks());
        EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
        EXPECT_EQ(parsed->Year(), c.year);
        EXPECT_EQ(parsed->Month(), c.month);
        EXPECT_EQ(parsed->Day(), c.day);
        EXPECT_EQ(parsed->Hour(), c.hour);
        EXPECT_EQ(parsed->Minute(), c.minute);
        EXPECT_EQ(parsed->Second(), c.second);
    }
    EXPECT_EQ(DateTime::MinValue().ToInvariantString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToInvariantString(), "12/31/9999 23:59:59");
    // Fractions of a second are cut off, not rounded: 9.999 seconds still prints as 09. Text
    // therefore keeps whole seconds only, unlike the binary form.
    EXPECT_EQ(DateTime(2024, 7, 3, 14, 5, 9).AddMilliseconds(999).ToInvariantString(), "07/03/2024 14:05:09");
    // Whitespace around the text is accepted, line ends included; the next test shows that an
    // extra space inside it is not.
    EXPECT_EQ(DateTime::ParseInvariant("  07/03/2024 14:05:09\r\n")->Ticks(), DateTime(2024, 7, 3, 14, 5, 9).Ticks());
}

TEST(DateTime, MalformedOrImpossibleTextIsRejected) {
    // The entries cover wrong shapes, such as one-digit fields, other separators and trailing
    // characters, and well-shaped text naming impossible moments. Nothing is rolled over: 02/30
    // does not become 1 March, nor 24:00:00 the next day.
    for (const char* text : {
             "", "07/03/2024", "7/3/2024 14:05:09", "07/03/24 14:05:09", "07-03-2024 14:05:09",
             "07/03/2024 14:05:09Z", "07/03/2024 2:05:09 PM", "07/03/2024  14:05:09", "07/03/2024T14:05:09",
             "+7/03/2024 14:05:09", "07/03/2024 14:05:0a", "02/29/2023 00:00:00", "02/30/2024 00:00:00",
             "13/01/2024 00:00:00", "00/10/2024 00:00:00", "07/00/2024 00:00:00", "07/03/0000 00:00:00",
             "07/03/2024 24:00:00", "07/03/2024 14:60:00", "07/03/2024 14:05:60",
         }) {
        EXPECT_FALSE(DateTime::ParseInvariant(text).has_value()) << text;
    }
}

TEST(DateTime, ImpossibleCalendarValuesGiveNeverAndAreRefusedByTryCreate) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    for (const Case& c : {Case{2024, 13, 1, 0, 0, 0}, Case{2024, 0, 1, 0, 0, 0}, Case{2023, 2, 29, 0, 0, 0},
                          Case{0, 1, 1, 0, 0, 0}, Case{10000, 1, 1, 0, 0, 0}, Case{2024, 1, 1, 24, 0, 0},
                          Case{2024, 1, 1, 0, -1, 0}, Case{2024, 1, 1, 0, 0, 60}}) {
        // The constructor answers impossible values with tick 0 but keeps the kind. Tick 0 is also
        // the valid date 01/01/0001, so code that must tell the two apart needs TryCreate, which
        // returns no value here.
        DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
        EXPECT_EQ(t.Ticks(), 0);
        EXPECT_EQ(t.Kind(), DateTimeKind::Local);
        EXPECT_FALSE(DateTime::TryCreate(c.year, c.month, c.day, c.hour, c.minute, c.second).has_value());
    }
    EXPECT_EQ(DateTime::TryCreate(2024, 2, 29)->Ticks(), DateTime(2024, 2, 29).Ticks());
}

TEST(DateTime, TickArithmetic) {
    DateTime t(2024, 7, 3, 14, 5, 9);
    EXPECT_EQ(t.DayOfWeek(), 3);  // a Wednesday
    // The first six months of 2024 have 31 + 29 + 31 + 30 + 31 + 30 = 182 days, and the 3rd of
    // July brings it to 185.
    EXPECT_EQ(t.DayOfYear(), 185);
    EXPECT_EQ(t.Date().ToInvariantString(), "07/03/2024 00:00:00");
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(14, 5, 9));
    EXPECT_EQ(t.AddMilliseconds(250).Millisecond(), 250);
    EXPECT_EQ(t.AddSeconds(51).ToInvariantString(), "07/03/2024 14:06:00");
    EXPECT_EQ(t.AddMinutes(-6).ToInvariantString(), "07/03/2024 13:59:09");
    EXPECT_EQ(t.AddHours(10).ToInvariantString(), "07/04/2024 00:05:09");
    // Fractions of a day count: 36 hours after 14:05:09 on the 3rd is 02:05:09 on the 5th.
    EXPECT_EQ(t.AddDays(1.5).ToInvariantString(), "07/05/2024 02:05:09");
    EXPECT_EQ(DateTime(2024, 2, 28, 23, 0, 0).AddHours(2).ToInvariantString(), "02/29/2024 01:00:00");
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 59, 59).AddSeconds(1).ToInvariantString(), "01/01/2024 00:00:00");
    // The leap day makes this two days; the same dates in 2023 are one day apart.
    EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 28)).TotalDays(), 2.0);
    EXPECT_EQ((DateTime(2023, 3, 1) - DateTime(2023, 2, 28)).TotalDays(), 1.0);
    EXPECT_EQ(t - t.AddHours(1), TimeSpan::FromHours(-1));
    // With four arguments TimeSpan starts at days, with three at hours, so these are one day and
    // one second.
    EXPECT_EQ(t + TimeSpan(1, 0, 0, 0) - TimeSpan(0, 0, 1), t.AddDays(1).AddSeconds(-1));

    // When the target month is too short, the day drops to its last one and the time of day stays.
    // Going on from such a result does not bring the 31st back.
    EXPECT_EQ(DateTime(2024, 1, 31, 8, 0, 0).AddMonths(1).ToInvariantString(), "02/29/2024 08:00:00");
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1).ToInvariantString(), "02/28/2023 00:00:00");
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-1).ToInvariantString(), "02/29/2024 00:00:00");
    EXPECT_EQ(DateTime(2024, 11, 15).AddMonths(3).ToInvariantString(), "02/15/2025 00:00:00");
    // Thirteen months back from January 2024 crosses two year ends, so the year must borrow
    // correctly for negative month numbers.
    EXPECT_EQ(DateTime(2024, 1, 15).AddMonths(-13).ToInvariantString(), "12/15/2022 00:00:00");
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1).ToInvariantString(), "02/28/2025 00:00:00");
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4).ToInvariantString(), "02/29/2028 00:00:00");
}

TEST(DateTime, ValuesPastEitherEndAreClamped) {
    EXPECT_EQ(DateTime(-5).Ticks(), 0);
    EXPECT_EQ(DateTime(DateTime::MaxTicks + 1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    // A plain 64-bit sum would overflow here, so clamping has to happen before or during the
    // addition, not after it.
    EXPECT_EQ(DateTime::MaxValue() + TimeSpan::MaxValue(), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime(5) - TimeSpan::MaxValue(), DateTime::MinValue());
    EXPECT_EQ(DateTime(5) + TimeSpan::MinValue(), DateTime::MinValue());
    // The target would be in year 10000, so the result is the very last tick, not the last day at
    // midnight.
    EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime(1, 1, 31).AddMonths(-1), DateTime::MinValue());
    // Such a year count overflows int as soon as it is added to 2024 or turned into months.
    EXPECT_EQ(DateTime(2024, 1, 1).AddYears(INT_MAX), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddYears(INT_MIN), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(1e300), DateTime::MaxValue());
    // NaN is neither early nor late, so it has no end to clamp to and the date stays unchanged.
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(std::nan("")), DateTime(2024, 1, 1));
    // Clamping replaces the ticks but must not lose the kind.
    EXPECT_EQ(DateTime::MaxValue().WithKind(DateTimeKind::Utc).AddYears(1).Kind(), DateTimeKind::Utc);
}

TEST(DateTime, KindIsALabelThatComparisonsIgnore) {
    DateTime local(2024, 7, 3, 14, 5, 9, DateTimeKind::Local);
    DateTime utc = local.WithKind(DateTimeKind::Utc);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks(), local.Ticks());
    // Equality looks at ticks alone, so tests that care about the kind have to check it
    // separately. WithKind relabels the value and converts no time.
    EXPECT_EQ(utc, local);
    EXPECT_LT(local, utc.AddSeconds(1));
    EXPECT_EQ(local.AddDays(3).Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Date().Kind(), DateTimeKind::Local);
    // A number outside the enum falls back to Unspecified, so no unknown kind gets stored.
    EXPECT_EQ(DateTime(5, static_cast<DateTimeKind>(7)).Kind(), DateTimeKind::Unspecified);
}

TEST(DateTime, BinaryFormKeepsTicksAndKind) {
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        // The two ends and a value between them, each with all three kinds, show that neither part
        // spills into the other.
        for (std::int64_t ticks : {std::int64_t{0}, std::int64_t{638'556'279'090'000'000}, DateTime::MaxTicks}) {
            DateTime back = DateTime::FromBinary(DateTime(ticks, kind).ToBinary());
            EXPECT_EQ(back.Ticks(), ticks);
            EXPECT_EQ(back.Kind(), kind);
        }
    }
    // This is 2^62 - 1, about 4.6e18, while MaxTicks is about 3.2e18, so too large a tick count
    // read from storage is clamped. The next line sets every bit, which names no valid kind.
    EXPECT_EQ(DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFF).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromBinary(-1).Kind(), DateTimeKind::Unspecified);
}

TEST(TimeSpan, PartsAndTotals) {
    TimeSpan s = TimeSpan::FromMinutes(90.5);
    EXPECT_EQ(s, TimeSpan(1, 30, 30));
    EXPECT_EQ(s.Hours(), 1);
    EXPECT_EQ(s.Minutes(), 30);
    EXPECT_EQ(s.Seconds(), 30);
    EXPECT_EQ(s.TotalMinutes(), 90.5);
    EXPECT_EQ(s.TotalSeconds(), 5430.0);

    // Carrying starts at the smallest unit: 61 s is 1 min 1 s, 62 min is 1 h 2 min, 26 h is 1 day
    // 2 h, so 3 days become 4. The leftover 2 h 2 min 1 s is 7321 seconds.
    TimeSpan long_(3, 25, 61, 61);  // parts overflow into the next unit
    EXPECT_EQ(long_.Days(), 4);
    EXPECT_EQ(long_.Hours(), 2);
    EXPECT_EQ(long_.Minutes(), 2);
    EXPECT_EQ(long_.Seconds(), 1);
    EXPECT_EQ(long_.Days() * 86400 + long_.Hours() * 3600 + long_.Minutes() * 60 + long_.Seconds(), 4 * 86400 + 7321);

    TimeSpan negative = TimeSpan::FromSeconds(-90.25);
    // Parts are cut towards zero and each has the span's sign: -90.25 s is -1 min, -30 s and -250
    // ms, which add up to the whole again.
    EXPECT_EQ(negative.Minutes(), -1);
    EXPECT_EQ(negative.Seconds(), -30);
    EXPECT_EQ(negative.Milliseconds(), -250);
    EXPECT_EQ(-negative, TimeSpan::FromSeconds(90.25));

    EXPECT_EQ(TimeSpan::FromDays(1.5), TimeSpan(1, 12, 0, 0));
    EXPECT_EQ(TimeSpan::FromHours(0.25), TimeSpan(0, 15, 0));
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15'000);
    EXPECT_EQ(TimeSpan(0, 0, 10) * 1.5, TimeSpan(0, 0, 15));
    EXPECT_EQ(TimeSpan(0, 0, 10) / 4.0, TimeSpan::FromSeconds(2.5));
    // Dividing by a span gives a plain ratio, while dividing by a number, as above, gives a span.
    EXPECT_EQ(TimeSpan(0, 0, 10) / TimeSpan(0, 0, 4), 2.5);
    EXPECT_LT(TimeSpan(0, 0, 59), TimeSpan(0, 1, 0));
}

TEST(TimeSpan, ConversionsRoundToTheNearestTick) {
    EXPECT_EQ(TimeSpan::FromSeconds(0.1).Ticks(), 1'000'000);
    // 1.23456789 s is 12,345,678.9 ticks, so cutting off the fraction would give a result one tick
    // lower. Negative values round the same way, away from zero here.
    EXPECT_EQ(TimeSpan::FromSeconds(1.23456789).Ticks(), 12'345'679);
    EXPECT_EQ(TimeSpan::FromSeconds(-1.23456789).Ticks(), -12'345'679);
    EXPECT_EQ(TimeSpan::FromMinutes(1.0 / 3.0).Ticks(), 200'000'000);
}

TEST(TimeSpan, ArithmeticSaturatesInsteadOfWrapping) {
    const TimeSpan max = TimeSpan::MaxValue(), min = TimeSpan::MinValue();
    EXPECT_EQ(max + TimeSpan(1), max);
    EXPECT_EQ(min - TimeSpan(1), min);
    EXPECT_EQ(-min, max);
    EXPECT_EQ(max * 2.0, max);
    EXPECT_EQ(max * -2.0, min);
    // Dividing a positive span by zero counts as positive infinity and saturates.
    EXPECT_EQ(TimeSpan(5) / 0.0, max);
    EXPECT_EQ(TimeSpan::FromDays(1e300), max);
    EXPECT_EQ(TimeSpan::FromSeconds(-INFINITY), min);
    // NaN becomes an empty span, which fits the date test above where adding NaN days changes
    // nothing.
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
    // INT_MAX days alone come to about 1.9e21 ticks, far beyond 64 bits, so the constructor has to
    // saturate while it combines its parts.
    EXPECT_EQ(TimeSpan(INT_MAX, INT_MAX, INT_MAX, INT_MAX), max);
    EXPECT_EQ(TimeSpan(INT_MIN, 0, 0, 0), min);
}
