#include "burnt_in/burnt_in_timecode.h"

#include <omp.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <cmath>
#include <map>
#include <string>

#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

// Tesseract reads best with characters some 30 pixels high; windows are often smaller.
constexpr int kLeastHeight = 60;
// The height a window is shrunk to for the second reading: the model misreads some fonts' digits
// at one size and not at another (a slashed zero as a two or an eight).
constexpr int kSmallHeight = 44;
// The least height of a character as it is handed over (the smallest windows' digits are some
// 40 pixels high by then): a lone speck of the picture is less.
constexpr int kLeastCharacter = 8;

// The level that parts a histogram into two classes of the least spread within (Otsu's).
int otsuLevel(const std::array<long long, 256>& histogram) {
    long long total = 0, weighted = 0;
    for (int i = 0; i < 256; ++i) {
        total += histogram[static_cast<std::size_t>(i)];
        weighted += i * histogram[static_cast<std::size_t>(i)];
    }
    long long below = 0, belowWeighted = 0;
    double best = -1;
    int level = 127;
    for (int i = 0; i < 256; ++i) {
        below += histogram[static_cast<std::size_t>(i)];
        belowWeighted += i * histogram[static_cast<std::size_t>(i)];
        const long long rest = total - below;
        if (below == 0 || rest == 0) continue;
        const double m0 = static_cast<double>(belowWeighted) / static_cast<double>(below);
        const double m1 = static_cast<double>(weighted - belowWeighted) / static_cast<double>(rest);
        const double between = static_cast<double>(below) * static_cast<double>(rest) * (m0 - m1) * (m0 - m1);
        if (between > best) {
            best = between;
            level = i;
        }
    }
    return level;
}

// Characters lighter (darker) than the picture behind them by less than this are not told from
// its noise.
constexpr int kLeastAbove = 16;

// The picture's level behind a few columns: their commonest level, then the mean of the levels
// near it (the picture and its noise; the characters take less of a column than the margins
// above and below them and the gaps between them).
int levelBehind(const std::array<long long, 256>& histogram) {
    const int commonest = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    double near = 0, nearSum = 0;
    for (int d = std::max(0, commonest - 8); d <= std::min(255, commonest + 8); ++d) {
        near += static_cast<double>(histogram[static_cast<std::size_t>(d)]);
        nearSum += static_cast<double>(d) * static_cast<double>(histogram[static_cast<std::size_t>(d)]);
    }
    return static_cast<int>(std::lround(nearSum / near));
}

// The lightest (darkest) level of a piece of the picture, the odd pixel of noise beyond it left out.
int extremeLevel(const std::array<long long, 256>& histogram, bool light) {
    long long all = 0, beyond = 0;
    for (const long long n : histogram) all += n;
    for (int i = 0; i < 256; ++i) {
        const int level = light ? 255 - i : i;
        beyond += histogram[static_cast<std::size_t>(level)];
        if (beyond * 100 > all) return level;
    }
    return light ? 0 : 255;
}

// For each column of the picture, the cut that keeps what is lighter (darker) than the picture
// behind it there: half-way from the level behind those very columns to the lightest (darkest)
// within `reach` of them, the characters' own level. So a label over a picture that turns from
// light to dark between two of its characters is parted right on both sides.
std::vector<int> localCuts(const std::vector<std::uint8_t>& picture, int w, int h, int reach, bool light) {
    constexpr int kStep = 2;
    std::vector<int> cuts(static_cast<std::size_t>(w));
    for (int x0 = 0; x0 < w; x0 += kStep) {
        std::array<long long, 256> here{}, around{};
        const int x1 = std::min(w, x0 + kStep);
        for (int x = std::max(0, x0 - reach); x < std::min(w, x1 + reach); ++x) {
            for (int y = 0; y < h; ++y) {
                const std::uint8_t level = picture[static_cast<std::size_t>(y * w + x)];
                ++around[level];
                if (x >= x0 && x < x1) ++here[level];
            }
        }
        const int behind = levelBehind(here), extreme = extremeLevel(around, light);
        const int half = std::max(kLeastAbove, std::abs(extreme - behind) / 2);
        const int cut = light ? std::min(255, behind + half) : std::max(0, behind - half - 1);
        for (int x = x0; x < x1; ++x) cuts[static_cast<std::size_t>(x)] = cut;
    }
    return cuts;
}

std::int64_t countOf(const BurntInLabel& l, const rateStructure& rate) {
    if (rate.dropFrameFlag == 1) return dropframe::labelNumber(l.label);
    return ((static_cast<std::int64_t>(l.label.hour()) * 60 + l.label.minute()) * 60 + l.label.second()) * rate.fps +
           l.label.frame();
}

Timecode labelOfCount(std::int64_t count, const rateStructure& rate) {
    if (rate.dropFrameFlag == 1) return dropframe::labelAt(count);
    const auto fps = static_cast<std::int64_t>(rate.fps);
    return Timecode(static_cast<std::int32_t>(count / (3600 * fps)), static_cast<std::int32_t>(count / (60 * fps) % 60),
                    static_cast<std::int32_t>(count / fps % 60), static_cast<std::int32_t>(count % fps));
}

}  // namespace

std::optional<BurntInLabel> parseBurntInLabel(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
    }
    auto isSeparator = [](char c) { return c == ':' || c == ';' || c == '.' || c == ','; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i + 11 <= compact.size(); ++i) {
        const std::string_view s(compact.data() + i, 11);
        bool shape = true;
        for (std::size_t k = 0; k < 11; ++k) shape = shape && (k % 3 == 2 ? isSeparator(s[k]) : isDigit(s[k]));
        if (!shape) continue;
        auto field = [&](std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
        const Timecode label(field(0), field(3), field(6), field(9));
        if (label.hour() > 23 || label.minute() > 59 || label.second() > 59 || label.frame() > 59) continue;
        return BurntInLabel{label, s[8] == ';' || s[8] == '.' || s[8] == ','};
    }
    return std::nullopt;
}

struct TimecodeOcr::Engine {
    tesseract::TessBaseAPI api;
    std::vector<std::uint8_t> picture;
};

TimecodeOcr::TimecodeOcr(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
TimecodeOcr::TimecodeOcr(TimecodeOcr&&) noexcept = default;
TimecodeOcr& TimecodeOcr::operator=(TimecodeOcr&&) noexcept = default;
TimecodeOcr::~TimecodeOcr() {
    if (engine_) engine_->api.End();
}

Result<TimecodeOcr> TimecodeOcr::open() {
    // One line of a dozen characters is read faster on one thread than split across a team,
    // whose threads spin for cores the scan and the window are using; no other code here uses
    // OpenMP.
    omp_set_max_active_levels(0);
    auto engine = std::make_unique<Engine>();
    if (engine->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        return Error{ErrorKind::Unsupported, "Tesseract's English data could not be loaded."};
    }
    engine->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine->api.SetVariable("tessedit_char_whitelist", "0123456789:;.");
    // The picture is made black on white: reading it inverted as well only costs time.
    engine->api.SetVariable("tessedit_do_invert", "0");
    // Its remarks on a picture it cannot read (a speck too narrow to scale) would reach the
    // terminal among the console's lines.
    engine->api.SetVariable("debug_file", "/dev/null");
    return TimecodeOcr(std::move(engine));
}

namespace {

struct PixelRect {
    int x0, y0, w, h;
};

PixelRect pixelsOf(const PictureRegion& region, int width, int height) {
    const int x0 = std::clamp(static_cast<int>(region.x * width), 0, width - 1);
    const int y0 = std::clamp(static_cast<int>(region.y * height), 0, height - 1);
    const int w = std::clamp(static_cast<int>(std::lround(region.w * width)), 1, width - x0);
    const int h = std::clamp(static_cast<int>(std::lround(region.h * height)), 1, height - y0);
    return {x0, y0, w, h};
}

// Clears every black area that touches the edge of the inner part (inside `margin`).
void clearFromEdges(std::vector<std::uint8_t>& picture, int w, int h, int margin) {
    std::vector<int> stack;
    auto seed = [&](int x, int y) {
        const auto i = static_cast<std::size_t>(y * w + x);
        if (picture[i] == 0) {
            picture[i] = 255;
            stack.push_back(y * w + x);
        }
    };
    for (int x = margin; x < w - margin; ++x) seed(x, margin), seed(x, h - margin - 1);
    for (int y = margin; y < h - margin; ++y) seed(margin, y), seed(w - margin - 1, y);
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % w, y = p / w;
        if (x > 0) seed(x - 1, y);
        if (x + 1 < w) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < h) seed(x, y + 1);
    }
}

// Whether a black area of the picture is at least `least` pixels high.
bool holdsCharacterHigh(const std::vector<std::uint8_t>& picture, int w, int h, int least) {
    std::vector<bool> seen(picture.size());
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (picture[static_cast<std::size_t>(start)] != 0 || seen[static_cast<std::size_t>(start)]) continue;
        int top = start / w, bottom = top;
        seen[static_cast<std::size_t>(start)] = true;
        stack.push_back(start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (const int q : {x > 0 ? p - 1 : -1, x + 1 < w ? p + 1 : -1, y > 0 ? p - w : -1, y + 1 < h ? p + w : -1}) {
                if (q < 0 || picture[static_cast<std::size_t>(q)] != 0 || seen[static_cast<std::size_t>(q)]) continue;
                seen[static_cast<std::size_t>(q)] = true;
                stack.push_back(q);
            }
        }
        if (bottom - top + 1 >= least) return true;
    }
    return false;
}

// The picture made smaller by `factor` (below 1), each pixel the mean of the ones it covers.
std::vector<std::uint8_t> shrunk(const std::vector<std::uint8_t>& picture, int w, int h, double factor, int& outW,
                                 int& outH) {
    outW = std::max(1, static_cast<int>(std::lround(w * factor)));
    outH = std::max(1, static_cast<int>(std::lround(h * factor)));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
    for (int y = 0; y < outH; ++y) {
        const double y0 = y / factor, y1 = std::min<double>(h, (y + 1) / factor);
        for (int x = 0; x < outW; ++x) {
            const double x0 = x / factor, x1 = std::min<double>(w, (x + 1) / factor);
            double sum = 0, area = 0;
            for (int sy = static_cast<int>(y0); sy < static_cast<int>(std::ceil(y1)); ++sy) {
                const double fy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < static_cast<int>(std::ceil(x1)); ++sx) {
                    const double f = fy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    sum += f * picture[static_cast<std::size_t>(sy * w + sx)];
                    area += f;
                }
            }
            out[static_cast<std::size_t>(y * outW + x)] = static_cast<std::uint8_t>(std::lround(area > 0 ? sum / area : 255));
        }
    }
    return out;
}

}  // namespace

std::optional<BurntInLabel> TimecodeOcr::read(const VideoFrame& frame, const PictureRegion& region,
                                              const std::optional<PictureRegion>& characters, CharacterLevels levels,
                                              ReadingSize size) {
    return readWindow(windowOf(frame, region), characters, levels, size);
}

LumaPicture windowOf(const VideoFrame& frame, const PictureRegion& region) {
    const PixelRect r = pixelsOf(region, frame.width(), frame.height());
    return lumaOf(frame, r.x0, r.y0, r.w, r.h);
}

std::optional<BurntInLabel> TimecodeOcr::read(const LumaPicture& picture, const PictureRegion& region,
                                              const std::optional<PictureRegion>& characters, CharacterLevels levels,
                                              ReadingSize size) {
    const PixelRect r = pixelsOf(region, picture.width, picture.height);
    if (r.x0 == 0 && r.y0 == 0 && r.w == picture.width && r.h == picture.height) return readWindow(picture, characters, levels, size);
    return readWindow(windowOf(picture, region), characters, levels, size);
}

LumaPicture windowOf(const LumaPicture& picture, const PictureRegion& region) {
    const PixelRect r = pixelsOf(region, picture.width, picture.height);
    LumaPicture window;
    window.width = r.w;
    window.height = r.h;
    window.levels.reserve(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    for (int y = r.y0; y < r.y0 + r.h; ++y) {
        for (int x = r.x0; x < r.x0 + r.w; ++x) window.levels.push_back(picture.at(x, y));
    }
    return window;
}

std::optional<BurntInLabel> TimecodeOcr::readWindow(const LumaPicture& window,
                                                    const std::optional<PictureRegion>& characters,
                                                    CharacterLevels levels, ReadingSize size) {
    lastDigits_ = 0;
    const int w = window.width, h = window.height;
    const int scale = std::max(1, (kLeastHeight + h - 1) / h);
    // The window's luma scaled up smoothly, then cut in two at the level that best parts its
    // histogram: the characters are the smaller part, drawn black on white with a white margin
    // around them, as Tesseract's model expects.
    const int outW = w * scale, outH = h * scale;
    auto at = [&](int x, int y) { return static_cast<int>(window.at(std::min(x, w - 1), std::min(y, h - 1))); };
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
    std::array<long long, 256> histogram{};
    for (int y = 0; y < outH; ++y) {
        const double fy = std::max(0.0, (y + 0.5) / scale - 0.5);
        const int iy = static_cast<int>(fy);
        const double ty = fy - iy;
        for (int x = 0; x < outW; ++x) {
            const double fx = std::max(0.0, (x + 0.5) / scale - 0.5);
            const int ix = static_cast<int>(fx);
            const double tx = fx - ix;
            const double v = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
                             (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
            const auto level = static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
            scaled[static_cast<std::size_t>(y * outW + x)] = level;
            ++histogram[level];
        }
    }
    if (characters) {
        histogram.fill(0);
        const PixelRect part = pixelsOf(*characters, outW, outH);
        for (int y = part.y0; y < part.y0 + part.h; ++y) {
            for (int x = part.x0; x < part.x0 + part.w; ++x) ++histogram[scaled[static_cast<std::size_t>(y * outW + x)]];
        }
    }
    int cut = otsuLevel(histogram);
    long long above = 0, all = 0;
    for (int level = 0; level < 256; ++level) all += histogram[static_cast<std::size_t>(level)];
    for (int level = cut + 1; level < 256; ++level) above += histogram[static_cast<std::size_t>(level)];
    bool lightCharacters = above * 2 < all;
    std::vector<int> cuts;
    if (isLocal(levels)) {
        // Some three characters' width: enough for the characters, their border and the picture
        // behind, little enough to follow the picture from light to dark along the label.
        lightCharacters = levels == CharacterLevels::LightestLocally;
        cuts = localCuts(scaled, outW, outH, outH * 3 / 4, lightCharacters);
    } else if (levels != CharacterLevels::Parted) {
        // Characters of one flat colour over a picture near it in level, their border or shadow
        // the other way: the lightest (darkest) part is parted again from what is near it.
        lightCharacters = levels == CharacterLevels::Lightest;
        std::array<long long, 256> part = histogram;
        for (int level = 0; level < 256; ++level) {
            if ((level > cut) != lightCharacters) part[static_cast<std::size_t>(level)] = 0;
        }
        cut = otsuLevel(part);
    }
    const int margin = outH / 4;
    const int pictureW = outW + 2 * margin, pictureH = outH + 2 * margin;
    auto& picture = engine_->picture;
    picture.assign(static_cast<std::size_t>(pictureW) * static_cast<std::size_t>(pictureH), 255);
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const bool light = scaled[static_cast<std::size_t>(y * outW + x)] > (cuts.empty() ? cut : cuts[static_cast<std::size_t>(x)]);
            if (light == lightCharacters) picture[static_cast<std::size_t>((y + margin) * pictureW + x + margin)] = 0;
        }
    }
    // Where the characters' level was judged on a part, what reaches the region's edge at that
    // level is the picture around the window, not a character: it is cleared.
    if (characters) clearFromEdges(picture, pictureW, pictureH, margin);
    // Handed a page with nothing on it but specks, Tesseract prints its statistics to the
    // terminal; and there is nothing to read.
    if (!holdsCharacterHigh(picture, pictureW, pictureH, kLeastCharacter)) return std::nullopt;
    int readW = pictureW, readH = pictureH;
    if (size == ReadingSize::Small && outH > kSmallHeight) {
        picture = shrunk(picture, pictureW, pictureH, static_cast<double>(kSmallHeight) / outH, readW, readH);
    }
    engine_->api.SetImage(picture.data(), readW, readH, 1, readW);
    std::unique_ptr<char[]> text(engine_->api.GetUTF8Text());
    if (!text) return std::nullopt;
    const auto digits = std::count_if(text.get(), text.get() + std::strlen(text.get()), [](char c) { return c >= '0' && c <= '9'; });
    lastDigits_ = static_cast<std::size_t>(digits);
    if (auto label = parseBurntInLabel(text.get())) return label;
    // Read as one line the model sometimes leaves out a leading digit; read as raw characters, in
    // a line found without its layout analysis, it keeps them (and misses separators, so it comes
    // second). A reading far from a label's eight digits is not worth the second look.
    if (digits < 6) return std::nullopt;
    engine_->api.SetPageSegMode(tesseract::PSM_RAW_LINE);
    engine_->api.SetImage(picture.data(), readW, readH, 1, readW);
    text.reset(engine_->api.GetUTF8Text());
    engine_->api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    return text ? parseBurntInLabel(text.get()) : std::nullopt;
}

std::optional<BurntInStart> agreedStart(const std::vector<std::optional<BurntInLabel>>& readings,
                                        const rateStructure& rate) {
    std::map<std::int64_t, std::size_t> votes;
    bool dropFrame = false;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (!readings[i]) continue;
        // A label the rate never shows is a misread.
        if (readings[i]->label.frame() >= static_cast<std::int32_t>(rate.fps)) continue;
        if (rate.dropFrameFlag == 1 && dropframe::isSkippedLabel(readings[i]->label)) continue;
        const std::int64_t first = countOf(*readings[i], rate) - static_cast<std::int64_t>(i);
        if (first >= 0) ++votes[first];
        dropFrame = dropFrame || readings[i]->dropFrame;
    }
    if (votes.empty()) return std::nullopt;
    const auto best = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    std::size_t runnerUp = 0, read = 0;
    for (const auto& [first, count] : votes) {
        if (first != best->first) runnerUp = std::max(runnerUp, count);
    }
    for (const auto& r : readings) read += r.has_value();
    return BurntInStart{{labelOfCount(best->first, rate), dropFrame}, best->second, readings.size(), read, runnerUp};
}

}  // namespace kestrin
