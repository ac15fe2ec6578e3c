/*
 * Converts between tick counts, calendar fields, text and packed integers. Calendar input passes
 * through ValidCalendar and then CalendarTicks; the way back runs through ToCivil, on which the
 * year, month and day readers and the formatter depend. Duration arithmetic is done in 128 bits or
 * in double and narrowed by Saturate or TicksFromDouble. Constructors keep a DateTime's ticks
 * within 0..MaxTicks, and other methods rely on that range to avoid overflow checks of their own.
 */
#include "engine/io/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

constexpr std::int64_t kMaxSpan = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinSpan = std::numeric_limits<std::int64_t>::min();
// First index: 0 for a common year, 1 for a leap year. Entry m counts the days before month m+1,
// and the thirteenth entry, the year's length, lets a month's length be found by subtraction even
// for December.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

// Callers widen to 128 bits before they compute, because a 64-bit overflow would already have
// happened by the time it could be checked here.
std::int64_t Saturate(__int128 ticks) {
    if (ticks > kMaxSpan) return kMaxSpan;
    if (ticks < kMinSpan) return kMinSpan;
    return static_cast<std::int64_t>(ticks);
}

// Nearest tick, half away from zero; NaN is zero, infinities and huge values saturate.
std::int64_t TicksFromDouble(double ticks) {
    if (std::isnan(ticks)) return 0;
    double r = std::round(ticks);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (r >= 9223372036854775808.0) return kMaxSpan;
    // The lower limit itself fits in 64 bits, so equality returns the exact value; the cast below
    // is reached only by values in range, as an out-of-range cast is undefined.
    if (r <= -9223372036854775808.0) return kMinSpan;
    return static_cast<std::int64_t>(r);
}

// Counts the leap days of the completed years only. For year 5, y is 4, which gives 1460 + 1 =
// 1461 days; for year 1 it gives 0.
std::int64_t DaysBeforeYear(int year) {
    std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// The month test must precede the day test, although DaysInMonth also answers 0 for a bad month.
// Second 60 is refused, so leap seconds cannot be expressed.
bool ValidCalendar(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60;
}

// The caller has checked the fields.
std::int64_t CalendarTicks(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t days = DaysBeforeYear(year) + kDaysBeforeMonth[DateTime::IsLeapYear(year)][month - 1] + day - 1;
    return days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond;
}

// An enum can hold a number that matches no enumerator, such as the 3 that FromBinary may extract
// from two bits; it becomes Unspecified.
DateTimeKind ValidKind(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Unspecified:
        case DateTimeKind::Utc:
        case DateTimeKind::Local:
            return kind;
    }
    return DateTimeKind::Unspecified;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TimeSpan

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}

// Fields may exceed their usual range or be negative, since they are simply summed: 1 hour and -30
// minutes is half an hour. Saturation applies to the total, not to each part.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds)
    : ticks_(Saturate(static_cast<__int128>(days) * TicksPerDay + static_cast<__int128>(hours) * TicksPerHour +
                      static_cast<__int128>(minutes) * TicksPerMinute +
                      static_cast<__int128>(seconds) * TicksPerSecond)) {}

TimeSpan TimeSpan::FromMilliseconds(double value) { return TimeSpan(TicksFromDouble(value * TicksPerMillisecond)); }
TimeSpan TimeSpan::FromSeconds(double value) { return TimeSpan(TicksFromDouble(value * TicksPerSecond)); }
TimeSpan TimeSpan::FromMinutes(double value) { return TimeSpan(TicksFromDouble(value * TicksPerMinute)); }
TimeSpan TimeSpan::FromHours(double value) { return TimeSpan(TicksFromDouble(value * TicksPerHour)); }
TimeSpan TimeSpan::FromDays(double value) { return TimeSpan(TicksFromDouble(value * TicksPerDay)); }
TimeSpan TimeSpan::MinValue() { return TimeSpan(kMinSpan); }
TimeSpan TimeSpan::MaxValue() { return TimeSpan(kMaxSpan); }

// Negating the smallest 64-bit count has no 64-bit result, so MinValue turns into MaxValue.
TimeSpan TimeSpan::operator-() const { return TimeSpan(Saturate(-static_cast<__int128>(ticks_))); }

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    return TimeSpan(Saturate(static_cast<__int128>(a.ticks_) + b.ticks_));
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    return TimeSpan(Saturate(static_cast<__int128>(a.ticks_) - b.ticks_));
}

// The product goes through double, which holds integers exactly only up to 2^53 ticks, about 28
// years; longer spans may be rounded.
TimeSpan operator*(TimeSpan a, double factor) {
    return TimeSpan(TicksFromDouble(static_cast<double>(a.ticks_) * factor));
}

TimeSpan operator/(TimeSpan a, double divisor) {
    return TimeSpan(TicksFromDouble(static_cast<double>(a.ticks_) / divisor));
}

// ---------------------------------------------------------------------------------------------
// DateTime

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : ticks_(std::clamp<std::int64_t>(ticks, 0, MaxTicks)), kind_(ValidKind(kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : kind_(ValidKind(kind)) {
    // When the check fails, ticks_ keeps its default of 0, which is how impossible input becomes
    // MinValue.
    if (ValidCalendar(year, month, day, hour, minute, second))
        ticks_ = CalendarTicks(year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            DateTimeKind kind) {
    if (!ValidCalendar(year, month, day, hour, minute, second)) return std::nullopt;
    return DateTime(CalendarTicks(year, month, day, hour, minute, second), kind);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* table = kDaysBeforeMonth[IsLeapYear(year)];
    return table[month] - table[month - 1];
}

// Peels off whole 400-, 100-, 4- and 1-year blocks from the day number, leaving a zero-based day
// of the year. The last day of year 400 is n = 146096: the blocks are 0, 3 (capped from 4), 24 and
// 3 (capped from 4), so the year is 300 + 96 + 3 + 1 = 400, and the remaining 365 is 31 December.
DateTime::Civil DateTime::ToCivil() const {
    int n = static_cast<int>(ticks_ / TimeSpan::TicksPerDay);
    int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    // Without the cap, that day would count as a fourth century and land in the following year.
    int y100 = std::min(n / kDaysPer100Years, 3);  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = std::min(n / 365, 3);  // the last day of a leap year
    n -= y1 * 365;
    int year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const int* table = kDaysBeforeMonth[IsLeapYear(year)];
    int month = 1;
    while (n >= table[month]) ++month;
    return {year, month, n - table[month - 1] + 1};
}

int DateTime::Year() const { return ToCivil().year; }
int DateTime::Month() const { return ToCivil().month; }
int DateTime::Day() const { return ToCivil().day; }

int DateTime::DayOfYear() const {
    Civil c = ToCivil();
    return kDaysBeforeMonth[IsLeapYear(c.year)][c.month - 1] + c.day;
}

// 1 January of year 1 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t d = span.Ticks();
    // Comparing with the room left, instead of adding first, keeps the sum from overflowing even
    // for TimeSpan::MaxValue.
    if (d > MaxTicks - ticks_) return DateTime(MaxTicks, kind_);
    if (d < -ticks_) return DateTime(0, kind_);
    return DateTime(ticks_ + d, kind_);
}

namespace {

// Works on a single month count in which January of year 1 is 12. For 31 January of year 4 plus
// one month, total is 49: year 4, month index 1, and the day drops to 29.
DateTime AddMonthsClamped(DateTime t, std::int64_t months) {
    std::int64_t total = static_cast<std::int64_t>(t.Year()) * 12 + (t.Month() - 1) + months;
    // Below 12 lies year 0, and from 120000 on year 10000; both are caught before the narrowing to
    // int.
    if (total < 12) return DateTime(0, t.Kind());
    if (total >= 10000 * 12) return DateTime(DateTime::MaxTicks, t.Kind());
    int year = static_cast<int>(total / 12);
    int month = static_cast<int>(total % 12) + 1;
    int day = std::min(t.Day(), DateTime::DaysInMonth(year, month));
    return DateTime(CalendarTicks(year, month, day, 0, 0, 0) + t.TimeOfDay().Ticks(), t.Kind());
}

}  // namespace

DateTime DateTime::AddMonths(int months) const { return AddMonthsClamped(*this, months); }
DateTime DateTime::AddYears(int years) const { return AddMonthsClamped(*this, static_cast<std::int64_t>(years) * 12); }

std::string DateTime::ToInvariantString() const {
    Civil c = ToCivil();
    char buf[32];
    // The month comes first, and the output has the fixed width that ParseInvariant demands.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, Hour(), Minute(),
                  Second());
    return buf;
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text, DateTimeKind kind) {
    auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    static constexpr std::string_view kPattern = "00/00/0000 00:00:00";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A 0 in the pattern stands for any digit; every other character must match literally.
        // After this loop, number can read digits without checks.
        if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    return TryCreate(number(6, 4), number(0, 2), number(3, 2), number(11, 2), number(14, 2), number(17, 2), kind);
}

// MaxTicks is below 2^62, so the ticks never touch the kind's bits. Local sets the sign bit, which
// makes its stored number negative.
std::int64_t DateTime::ToBinary() const {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) |
                                     (static_cast<std::uint64_t>(kind_) << 62));
}

DateTime DateTime::FromBinary(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    auto kind = static_cast<DateTimeKind>(bits >> 62);
    // The 62-bit remainder can still exceed MaxTicks; the constructor clamps it and replaces an
    // unknown kind.
    return DateTime(static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1)), kind);
}

std::string DateTime::ToBinaryText() const { return std::to_string(ToBinary()); }

std::optional<DateTime> DateTime::FromBinaryText(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first foreign character, so the end position must be checked too:
    // "12x" parses 12 but is refused.
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return FromBinary(value);
}

}  // namespace engine
