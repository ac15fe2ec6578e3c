#pragma once
// Calendar date-times and durations as the game's records keep them: a 64-bit count of
// 100-nanosecond ticks. A DateTime counts from 1 January of year 1, 00:00, and carries a kind
// (unspecified, UTC or local); tick 0, MinValue, means "never".
//
// Nothing here throws or wraps around:
// - a DateTime never leaves MinValue..MaxValue: ticks given outside it and arithmetic that runs
//   past either end are clamped to that end;
// - a calendar constructor given an impossible date or time (month 13, 30 February, hour 24)
//   gives MinValue with the kind asked for; TryCreate tells such input apart;
// - TimeSpan arithmetic saturates at the limits of a 64-bit tick count, and a NaN duration is zero;
// - conversions from a number of seconds, minutes, ... round to the nearest tick.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 600'000'000;
    static constexpr std::int64_t TicksPerHour = 36'000'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds);

    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);
    static TimeSpan Zero() { return TimeSpan(); }
    static TimeSpan MinValue();
    static TimeSpan MaxValue();

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Whole parts; negative durations have negative parts.
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    // The length without its sign.
    TimeSpan Duration() const { return ticks_ < 0 ? -*this : *this; }
    TimeSpan operator-() const;
    TimeSpan operator+() const { return *this; }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a, TimeSpan b);
    friend TimeSpan operator*(TimeSpan a, double factor);
    friend TimeSpan operator*(double factor, TimeSpan a) { return a * factor; }
    // Division by zero gives the limit of the dividend's sign (zero stays zero).
    friend TimeSpan operator/(TimeSpan a, double divisor);
    friend double operator/(TimeSpan a, TimeSpan b) { return static_cast<double>(a.ticks_) / static_cast<double>(b.ticks_); }
    TimeSpan& operator+=(TimeSpan b) { return *this = *this + b; }
    TimeSpan& operator-=(TimeSpan b) { return *this = *this - b; }

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;

private:
    std::int64_t ticks_ = 0;
};

class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 31 Dec 9999, last tick

    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    // The calendar constructor's check without its fallback: nullopt for an impossible date or time.
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    int DayOfYear() const;  // 1..366
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday

    DateTime Date() const;  // midnight of the same day, same kind
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan span) const;
    DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
    DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
    DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
    DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
    DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }
    // The day is clamped to the length of the target month (31 January + 1 month = 28/29 February);
    // the time of day is kept.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
    DateTime& operator-=(TimeSpan span) { return *this = Add(-span); }

    // Comparisons look at the ticks only, whatever the kinds.
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }

    // The same clock reading with another label (no conversion between zones).
    DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    // "MM/dd/yyyy HH:mm:ss": two-digit fields, four-digit year, 24-hour clock, no zone; fractions
    // of a second are not written.
    std::string ToInvariantString() const;
    // Reads exactly the form above (white space around it allowed); nullopt for anything else,
    // including impossible dates such as "02/30/2024 00:00:00".
    static std::optional<DateTime> ParseInvariant(std::string_view text,
                                                  DateTimeKind kind = DateTimeKind::Unspecified);

    // One 64-bit number holding the ticks and the kind (kind in the top two bits), for stores
    // that keep a single integer; FromBinary clamps what it cannot represent.
    std::int64_t ToBinary() const;
    static DateTime FromBinary(std::int64_t value);
    // The same number as decimal text, for stores that keep strings; nothing for text that is
    // not exactly one such number.
    std::string ToBinaryText() const;
    static std::optional<DateTime> FromBinaryText(std::string_view text);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

private:
    struct Civil {
        int year, month, day;
    };
    Civil ToCivil() const;

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
