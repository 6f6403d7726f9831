/*
 * Converts between frame counts and timecode text in integer arithmetic, so no rounding enters.
 * Both directions work through a nominal count, in which labels are numbered as if none were
 * skipped; drop-frame then subtracts or adds two for each minute but the tenth. The same LabelRate
 * must be given both ways for a label to come back unchanged.
 */
#include "export/label_math.h"

#include <array>
#include <cstdio>

namespace kestrin::test {
namespace {

int twoDigits(std::string_view t, std::size_t at) {
    if (t[at] < '0' || t[at] > '9' || t[at + 1] < '0' || t[at + 1] > '9') return -1;
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

}  // namespace

LabelRate labelRateOf(std::size_t rateRow) {
    static constexpr std::array<LabelRate, 6> kRates{{{30, false}, {30, false}, {30, true}, {25, false}, {24, false},
                                                      {24, false}}};
    return kRates.at(rateRow);
}

std::int64_t countOfLabel(std::string_view t, LabelRate rate) {
    // The length test has to come first, since twoDigits reads two characters without checking
    // bounds.
    if (t.size() != 11 || t[2] != ':' || t[5] != ':' || t[8] != (rate.drop ? ';' : ':')) return -1;
    const int h = twoDigits(t, 0), m = twoDigits(t, 3), s = twoDigits(t, 6), f = twoDigits(t, 9);
    if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || f < 0 || f >= rate.fps) return -1;
    const std::int64_t nominal = ((static_cast<std::int64_t>(h) * 60 + m) * 60 + s) * rate.fps + f;
    if (!rate.drop) return nominal;
    if (s == 0 && f < 2 && m % 10 != 0) return -1;  // a label drop-frame counting skips
    const std::int64_t minutes = static_cast<std::int64_t>(h) * 60 + m;
    // 00:01:00;02 is nominal 1802 with one minute passed, so it gives 1800.
    return nominal - 2 * (minutes - minutes / 10);
}

std::string labelOfCount(std::int64_t count, LabelRate rate) {
    std::int64_t n = count;
    if (rate.drop) {
        // Put back the two labels skipped at each minute but the tenth, then count nominally.
        const std::int64_t tens = n / 17982;
        const std::int64_t rest = n % 17982;
        // Ten drop-frame minutes hold 17982 frames. Count 1800 leaves rest 1800, (1800 - 2) / 1798
        // is 1, and n becomes 1802, which reads 00:01:00;02.
        n += 18 * tens + (rest > 2 ? 2 * ((rest - 2) / 1798) : 0);
    }
    const std::int64_t f = n % rate.fps;
    const std::int64_t s = (n / rate.fps) % 60;
    const std::int64_t m = (n / (rate.fps * 60LL)) % 60;
    const std::int64_t h = n / (rate.fps * 3600LL);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld%c%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s), rate.drop ? ';' : ':', static_cast<long long>(f));
    return buf;
}

}  // namespace kestrin::test
