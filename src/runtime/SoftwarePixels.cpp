// The software renderer's draws of pictures made on the screen's pixels by
// hand, with the pixels SDL gives: a picture blended at its own size, and one
// stretched with linear filtering and blended in one pass, where SDL stretches
// it into a picture of the drawn size first and then blends that over the screen.
#include "runtime/SoftwareDraw.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVARRO_PIXELS_AVX2 1
#endif

namespace kelvarro {

#ifdef KELVARRO_PIXELS_AVX2
namespace {

// SDL's fixed point: positions with 16 bits of fraction, weights with 7.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kRun = 8;  // screen pixels a vector step takes
// SDL's positions overflow past this; no draw of ours comes near it.
constexpr int kMaxSide = 8192;

// Where the screen's pixels along one side read the picture: the first
// position and the step, and how many lie before the first pixel's centre or
// past the last but one (those read the edge pixel).
struct Axis {
    int start = 0, step = 0, before = 0, after = 0;
};

Axis axisOf(int source, int screen) {
    Axis a;
    a.step = int((std::uint32_t(source) << 16) / std::uint32_t(screen));
    // The first pixel's centre, rounded as SDL rounds it, back by half a pixel.
    a.start = int((std::int64_t(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int at = a.start;
    for (int i = 0; i < screen; ++i, at += a.step) {
        if (at < 0)
            ++a.before;
        else if (int(std::uint32_t(at) >> 16) > source - 2)
            ++a.after;
    }
    return a;
}

// The picture's pixel a screen pixel reads and the weight of the one after it.
struct Tap {
    int index, weight;
};

Tap tapOf(const Axis& a, int i, int source, int screen) {
    if (i < a.before)
        return {0, 0};
    if (i > screen - 1 - a.after)
        return {source - 2, kWeightOne};
    const int at = a.start + i * a.step;
    return {int(std::uint32_t(at) >> 16), (at >> (16 - kWeightBits)) & (kWeightOne - 1)};
}

// Rows weighed first, kept whole, then columns, one shift at the end: SDL's SSE2 stretch.
Uint32 lerpPixel(const Uint32* row0, const Uint32* row1, int column, int fw, int fh) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = [shift](Uint32 p) { return int((p >> shift) & 255); };
        const int v0 = (kWeightOne - fh) * channel(row0[column]) + fh * channel(row1[column]);
        const int v1 = (kWeightOne - fh) * channel(row0[column + 1]) + fh * channel(row1[column + 1]);
        out |= Uint32(((kWeightOne - fw) * v0 + fw * v1) >> (2 * kWeightBits)) << shift;
    }
    return out;
}

// SDL's blend of one 32-bit format into the same: each channel as source times
// alpha plus screen times 255 - alpha, each shifted down by 8; the alpha
// channel with 255 for the source's share; clear pixels skipped, opaque ones copied.
Uint32 blendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 share = shift == 24 ? 255 : a;
        out |= ((((s >> shift) & 255) * share >> 8) + (((d >> shift) & 255) * (255 - a) >> 8)) << shift;
    }
    return out;
}

// x / 255 rounded down, for x up to 255 * 255.
constexpr Uint32 div255(Uint32 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// SDL's blend of a tinted picture (its general one): each channel times its
// tint's over 255, the colour times the alpha so found over 255, plus the
// screen's times 255 - alpha over 255; the alpha channel the same, but for a
// screen without one, which is left 0.
Uint32 tintedPixel(Uint32 s, Uint32 d, Uint32 tint, bool screenAlpha) {
    const Uint32 a = div255((s >> 24) * (tint >> 24));
    Uint32 out = screenAlpha ? (a + div255((255 - a) * (d >> 24))) << 24 : 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 c = div255(div255(((s >> shift) & 255) * ((tint >> shift) & 255)) * a);
        out |= (c + div255((255 - a) * ((d >> shift) & 255))) << shift;
    }
    return out;
}

// Row r of the part (from the picture's left edge), and row y of the screen.
const Uint32* partRow(const StretchSource& from, int r) {
    return reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(from.pixels) +
                                           std::ptrdiff_t(from.part.y + r) * from.pitch);
}
Uint32* screenRow(SDL_Surface* screen, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + std::ptrdiff_t(y) * screen->pitch);
}

// Which picture rows a screen row reads, and the second one's weight.
struct RowTap {
    int first, second, weight;
};

RowTap rowTapOf(const Axis& a, int i, int source, int screen) {
    // Rows before the first centre or past the last but one read one edge row alone.
    if (i < a.before)
        return {0, 0, 0};
    if (i > screen - 1 - a.after)
        return {source - 1, source - 1, 0};
    const Tap t = tapOf(a, i, source, screen);
    return {t.index, t.index + 1, t.weight};
}

void planColumns(const StretchSource& from, int screenWidth, StretchScratch& s) {
    const int width = from.part.w;
    const Axis ax = axisOf(width, screenWidth);
    s.column.resize(std::size_t(screenWidth));
    s.weight.resize(std::size_t(screenWidth));
    for (int j = 0; j < screenWidth; ++j) {
        const Tap t = tapOf(ax, j, width, screenWidth);
        s.column[std::size_t(j)] = from.part.x + t.index;
        s.weight[std::size_t(j)] = t.weight;
    }
    // Each run of eight columns reads its pixels from one load of eight when
    // they lie that close (a stretch), else one by one.
    const int runs = screenWidth / kRun;
    s.base.resize(std::size_t(runs));
    s.offsets.resize(std::size_t(runs) * kRun);
    s.weights.resize(std::size_t(runs) * 4 * kRun);
    for (int g = 0; g < runs; ++g) {
        const int* column = &s.column[std::size_t(g) * kRun];
        const bool close = column[kRun - 1] + 1 - column[0] < kRun && column[0] + kRun <= from.width;
        s.base[std::size_t(g)] = close ? column[0] : -1;
        for (int k = 0; k < kRun; ++k)
            s.offsets[std::size_t(g) * kRun + std::size_t(k)] = close ? column[k] - column[0] : column[k];
        // The channels of pixels 0, 1, 4, 5 and then of 2, 3, 6, 7, as bytes widen to 16 bits.
        static constexpr int kOrder[kRun] = {0, 1, 4, 5, 2, 3, 6, 7};
        for (int k = 0; k < kRun; ++k)
            for (int c = 0; c < 4; ++c)
                s.weights[std::size_t(g) * 32 + std::size_t(k) * 4 + std::size_t(c)] =
                    std::uint16_t(s.weight[std::size_t(g) * kRun + std::size_t(kOrder[k])]);
    }
}

// (Helpers rather than lambdas: a lambda does not take its function's target.)
#define KELVARRO_AVX2 __attribute__((target("avx2")))

KELVARRO_AVX2 inline __m256i load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// (128 - w) * a + w * b on 16-bit channels; exact, as the result fits in them.
KELVARRO_AVX2 inline __m256i weigh(__m256i a16, __m256i b16, __m256i w16) {
    return _mm256_add_epi16(_mm256_slli_epi16(a16, kWeightBits),
                            _mm256_mullo_epi16(w16, _mm256_sub_epi16(b16, a16)));
}

// One row of the picture stretched across the screen's runs: each channel as
// (128 - w) * pixel + w * next, kept whole in 16 bits.
KELVARRO_AVX2 void stretchRow(const Uint32* row, StretchScratch& s, std::uint16_t* out) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    for (std::size_t g = 0; g < s.base.size(); ++g) {
        const __m256i offsets = load(&s.offsets[g * kRun]);
        __m256i a, b;
        if (s.base[g] >= 0) {
            const __m256i near = load(row + s.base[g]);
            a = _mm256_permutevar8x32_epi32(near, offsets);
            b = _mm256_permutevar8x32_epi32(near, _mm256_add_epi32(offsets, one));
        } else {
            const int* base = reinterpret_cast<const int*>(row);
            a = _mm256_i32gather_epi32(base, offsets, 4);
            b = _mm256_i32gather_epi32(base, _mm256_add_epi32(offsets, one), 4);
        }
        const std::uint16_t* w = &s.weights[g * 32];
        const __m256i low = weigh(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), load(w));
        const __m256i high =
            weigh(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), load(w + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 32), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 32 + 16), high);
    }
}

// Pairs of channels, one of each row, weighed and shifted down to the pixel's.
KELVARRO_AVX2 inline __m256i lerpPairs(__m256i pairs, __m256i w) {
    return _mm256_srli_epi32(_mm256_madd_epi16(pairs, w), 2 * kWeightBits);
}

// Eight screen pixels from two stretched rows: (128 - w) * first + w * second, shifted by 14.
KELVARRO_AVX2 inline __m256i lerpRun(const std::uint16_t* first, const std::uint16_t* second, __m256i w) {
    const __m256i f0 = load(first), f1 = load(first + 16), s0 = load(second), s1 = load(second + 16);
    const __m256i p01 = _mm256_packs_epi32(lerpPairs(_mm256_unpacklo_epi16(f0, s0), w),
                                           lerpPairs(_mm256_unpackhi_epi16(f0, s0), w));
    const __m256i p23 = _mm256_packs_epi32(lerpPairs(_mm256_unpacklo_epi16(f1, s1), w),
                                           lerpPairs(_mm256_unpackhi_epi16(f1, s1), w));
    return _mm256_packus_epi16(p01, p23);
}

// Each of four pixels' alpha in all four of its 16-bit channels.
KELVARRO_AVX2 inline __m256i spreadAlpha(__m256i x16) {
    const __m256i alphaOf = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                             7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(x16, alphaOf);
}

// The source's share of each channel: the alpha, and 255 in the alpha channel.
KELVARRO_AVX2 inline __m256i sourceShare(__m256i a16) {
    return _mm256_or_si256(a16, _mm256_set1_epi64x(0x00FF000000000000));
}

// The screen's share: 255 - alpha.
KELVARRO_AVX2 inline __m256i screenShare(__m256i a16) {
    return _mm256_xor_si256(a16, _mm256_set1_epi16(0x00FF));
}

// blendPixel on the 16-bit channels of four pixels.
KELVARRO_AVX2 inline __m256i blendHalf(__m256i s16, __m256i d16) {
    const __m256i a = spreadAlpha(s16);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, sourceShare(a)), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d16, screenShare(a)), 8));
}

KELVARRO_AVX2 inline __m256i div255(__m256i x) {
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// tintedPixel on the 16-bit channels of four pixels.
KELVARRO_AVX2 inline __m256i tintedHalf(__m256i s16, __m256i d16, __m256i tint) {
    const __m256i t = div255(_mm256_mullo_epi16(s16, tint));
    const __m256i a = spreadAlpha(t);
    return _mm256_add_epi16(div255(_mm256_mullo_epi16(t, sourceShare(a))),
                            div255(_mm256_mullo_epi16(d16, screenShare(a))));
}

// tintedPixel on eight pixels.
KELVARRO_AVX2 inline __m256i tintedRun(__m256i s, __m256i d, __m256i tint, __m256i keep) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i out =
        _mm256_packus_epi16(tintedHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint),
                            tintedHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint));
    return _mm256_and_si256(out, keep);
}

// blendPixel on eight pixels.
KELVARRO_AVX2 inline __m256i blendRun(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mixed =
        _mm256_packus_epi16(blendHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                            blendHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000));
    const __m256i alpha = _mm256_and_si256(s, alphaMask);
    const __m256i out = _mm256_blendv_epi8(mixed, s, _mm256_cmpeq_epi32(alpha, alphaMask));
    return _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(alpha, zero));
}

// The screen pixels of `to` that lie in `area`, of the picture stretched to the whole of `to`.
KELVARRO_AVX2 void drawRows(const StretchSource& from, SDL_Surface* screen, const SDL_Rect& to,
                            const SDL_Rect& area, StretchScratch& s) {
    const Axis ay = axisOf(from.part.h, to.h);
    // A stretched row, kept in one of two places; `keep` is the row the other must hold on to.
    const auto stretched = [&](int r, int keep) -> const std::uint16_t* {
        for (int k = 0; k < 2; ++k)
            if (s.rowOf[k] == r)
                return s.rows[k].data();
        const int k = s.rowOf[0] == keep ? 1 : 0;
        stretchRow(partRow(from, r), s, s.rows[k].data());
        s.rowOf[k] = r;
        return s.rows[k].data();
    };
    // Columns of `to`: the runs of eight wholly in the area, and single pixels at its sides.
    const int left = area.x - to.x, right = left + area.w;
    const int firstRun = (left + kRun - 1) / kRun, endRun = std::max(firstRun, right / kRun);
    const int singlesEnd = std::min(right, firstRun * kRun),
              singlesStart = std::max(singlesEnd, endRun * kRun);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000));
    for (int i = area.y - to.y; i < area.y - to.y + area.h; ++i) {
        const RowTap t = rowTapOf(ay, i, from.part.h, to.h);
        const std::uint16_t* first = stretched(t.first, t.second);
        const std::uint16_t* second = stretched(t.second, t.first);
        const __m256i w = _mm256_set1_epi32((t.weight << 16) | (kWeightOne - t.weight));
        Uint32* out = screenRow(screen, to.y + i);
        for (int g = firstRun; g < endRun; ++g) {
            const __m256i p = lerpRun(first + g * 32, second + g * 32, w);
            if (_mm256_testz_si256(p, alphaMask))
                continue;
            __m256i* at = reinterpret_cast<__m256i*>(out + to.x + g * kRun);
            _mm256_storeu_si256(at, blendRun(p, _mm256_loadu_si256(at)));
        }
        const Uint32* row0 = partRow(from, t.first);
        const Uint32* row1 = partRow(from, t.second);
        const auto single = [&](int j) {
            const Uint32 p =
                lerpPixel(row0, row1, s.column[std::size_t(j)], s.weight[std::size_t(j)], t.weight);
            out[to.x + j] = blendPixel(p, out[to.x + j]);
        };
        for (int j = left; j < singlesEnd; ++j)
            single(j);
        for (int j = singlesStart; j < right; ++j)
            single(j);
    }
    // Leaves the wide registers clean for the SSE code after it (SDL's blitters).
    _mm256_zeroupper();
}

// The part's rows over the screen's from (x, y): blended, or for an opaque
// part copied (into a screen without alpha, with its alpha byte cleared, as
// SDL does); tinted, blended as SDL blends a tinted picture, opaque or not.
KELVARRO_AVX2 void copyRows(const StretchSource& from, SDL_Surface* screen, int x, int y, bool opaque,
                            SDL_Color tint) {
    const bool screenAlpha = screen->format->Amask != 0;
    const Uint32 keep = screenAlpha ? 0xFFFFFFFF : 0x00FFFFFF;
    const __m256i keepMask = _mm256_set1_epi32(int(keep));
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000));
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const Uint32 tintPixel = Uint32(tint.a) << 24 | Uint32(tint.r) << 16 | Uint32(tint.g) << 8 | tint.b;
    const __m256i tint16 = _mm256_set1_epi64x(std::int64_t(tint.a) << 48 | std::int64_t(tint.r) << 32 |
                                              std::int64_t(tint.g) << 16 | tint.b);
    const int width = from.part.w, runs = width / kRun;
    for (int r = 0; r < from.part.h; ++r) {
        const Uint32* in = partRow(from, r) + from.part.x;
        Uint32* out = screenRow(screen, y + r) + x;
        for (int g = 0; g < runs; ++g) {
            const __m256i p = load(in + g * kRun);
            __m256i* at = reinterpret_cast<__m256i*>(out + g * kRun);
            if (tinted) {
                // (Clear pixels leave a screen with alpha as it was; one without loses its alpha byte.)
                if (!screenAlpha || !_mm256_testz_si256(p, alphaMask))
                    _mm256_storeu_si256(at, tintedRun(p, _mm256_loadu_si256(at), tint16, keepMask));
            } else if (opaque) {
                _mm256_storeu_si256(at, _mm256_and_si256(p, keepMask));
            } else if (!_mm256_testz_si256(p, alphaMask)) {
                _mm256_storeu_si256(at, blendRun(p, _mm256_loadu_si256(at)));
            }
        }
        for (int j = runs * kRun; j < width; ++j) {
            if (tinted)
                out[j] = tintedPixel(in[j], out[j], tintPixel, screenAlpha);
            else
                out[j] = opaque ? in[j] & keep : blendPixel(in[j], out[j]);
        }
    }
    _mm256_zeroupper();
}

bool drawable(const StretchSource& from, SDL_Surface* screen) {
    if (!__builtin_cpu_supports("avx2") || !screen || !from.pixels)
        return false;
    const Uint32 format = screen->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace
#endif

bool blendCopy(const StretchSource& from, SDL_Surface* screen, int x, int y, const SDL_Rect& clip,
               bool opaque, SDL_Color tint) {
#ifdef KELVARRO_PIXELS_AVX2
    if (!drawable(from, screen))
        return false;
    const SDL_Rect bounds{0, 0, screen->w, screen->h}, to{x, y, from.part.w, from.part.h};
    SDL_Rect shown{}, area{};
    if (!SDL_IntersectRect(&bounds, &clip, &shown) || !SDL_IntersectRect(&to, &shown, &area))
        return true;
    StretchSource part = from;
    part.part = {from.part.x + area.x - x, from.part.y + area.y - y, area.w, area.h};
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)
        return false;
    copyRows(part, screen, area.x, area.y, opaque, tint);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    return true;
#else
    (void)from, (void)screen, (void)x, (void)y, (void)clip, (void)opaque, (void)tint;
    return false;
#endif
}

bool stretchBlend(const StretchSource& from, SDL_Surface* screen, const SDL_Rect& to, const SDL_Rect& clip,
                  StretchScratch& scratch) {
#ifdef KELVARRO_PIXELS_AVX2
    if (!drawable(from, screen))
        return false;
    if (from.part.w < 2 || from.part.h < 2 || from.part.w > kMaxSide || from.part.h > kMaxSide || to.w <= 0 ||
        to.h <= 0 || to.w > kMaxSide || to.h > kMaxSide)
        return false;
    const SDL_Rect bounds{0, 0, screen->w, screen->h};
    SDL_Rect shown{}, area{};
    if (!SDL_IntersectRect(&bounds, &clip, &shown) || !SDL_IntersectRect(&to, &shown, &area))
        return true;
    planColumns(from, to.w, scratch);
    const std::size_t stretchedSize = scratch.base.size() * 32;
    for (auto& row : scratch.rows)
        row.resize(stretchedSize);
    scratch.rowOf[0] = scratch.rowOf[1] = -1;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)
        return false;
    drawRows(from, screen, to, area, scratch);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    return true;
#else
    (void)from, (void)screen, (void)to, (void)clip, (void)scratch;
    return false;
#endif
}

}  // namespace kelvarro
