#include "runtime/SoftwareDraw.h"

#include <algorithm>
#include <cstddef>

namespace kelvarro {

AlphaBlocks AlphaBlocks::scan(const std::uint8_t* pixels, int pitch, int width, int height, int alphaByte) {
    AlphaBlocks blocks(width, height, {});
    const std::size_t count = std::size_t(blocks.columns()) * std::size_t(blocks.rows());
    // While reading, bit 1: some pixel visible, bit 2: some pixel not opaque.
    constexpr std::uint8_t kSeen = 1, kTranslucent = 2;
    blocks.occupied_.assign(count, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + std::ptrdiff_t(y) * pitch + alphaByte;
        std::uint8_t* marks =
            blocks.occupied_.data() + std::size_t(y / kBlock) * std::size_t(blocks.columns());
        for (int x = 0; x < width; ++x) {
            const std::uint8_t a = row[4 * x];
            marks[x / kBlock] |= std::uint8_t((a != 0 ? kSeen : 0) | (a != 255 ? kTranslucent : 0));
        }
    }
    for (std::uint8_t& block : blocks.occupied_)
        block = !(block & kSeen) ? kEmpty : (block & kTranslucent) ? kVisible : kOpaque;
    return blocks;
}

namespace {

// One block row's runs of blocks of the same kind, in the picture's pixels, inside part.
void rowRuns(const AlphaBlocks& blocks, const SDL_Rect& part, int row, std::vector<PaintRun>& out) {
    constexpr int B = AlphaBlocks::kBlock;
    const int y0 = std::max(part.y, row * B), y1 = std::min(part.y + part.h, (row + 1) * B);
    const int c0 = part.x / B, c1 = std::min(blocks.columns() - 1, (part.x + part.w - 1) / B);
    for (int c = c0; c <= c1;) {
        const std::uint8_t kind = blocks.at(c, row);
        int end = c + 1;
        while (end <= c1 && blocks.at(end, row) == kind)
            ++end;
        if (kind != AlphaBlocks::kEmpty) {
            const int x0 = std::max(part.x, c * B), x1 = std::min(part.x + part.w, end * B);
            out.push_back({{x0, y0, x1 - x0, y1 - y0}, kind == AlphaBlocks::kOpaque});
        }
        c = end;
    }
}

}  // namespace

void paintRuns(const AlphaBlocks& blocks, const SDL_Rect& part, PaintRuns& out) {
    std::vector<PaintRun>& runs = out.runs;
    runs.clear();
    if (part.w <= 0 || part.h <= 0)
        return;
    if (blocks.empty() || part.x < 0 || part.y < 0) {
        runs.push_back({part, false});
        return;
    }
    constexpr int B = AlphaBlocks::kBlock;
    const int r0 = part.y / B, r1 = std::min(blocks.rows() - 1, (part.y + part.h - 1) / B);
    // The runs that reach down to the row being read: a run right under one
    // of the same place and kind makes it taller.
    std::vector<std::size_t>&open = out.open, &next = out.next;
    std::vector<PaintRun>& row = out.row;
    open.clear();
    for (int r = r0; r <= r1; ++r) {
        row.clear();
        next.clear();
        rowRuns(blocks, part, r, row);
        for (const PaintRun& run : row) {
            const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return runs[i].part.x == run.part.x && runs[i].part.w == run.part.w &&
                       runs[i].opaque == run.opaque;
            });
            if (same != open.end()) {
                runs[*same].part.h += run.part.h;
                next.push_back(*same);
            } else {
                next.push_back(runs.size());
                runs.push_back(run);
            }
        }
        open.swap(next);
    }
}

bool blendFill(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color) {
    if (!surface || !surface->format)
        return false;
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)
        return false;
    SDL_Rect area{}, bounds{0, 0, surface->w, surface->h}, shown{};
    if (!SDL_IntersectRect(&bounds, &clip, &shown) || !SDL_IntersectRect(&rect, &shown, &area))
        return true;
    // Each channel c becomes c * (255 - a) / 255 + colour * a / 255: a row's
    // bytes scaled first (x / 255 as (x + 1 + x / 256) / 256), then the colour added.
    const Uint32 a = color.a;
    const std::uint16_t inva = std::uint16_t(255 - a);
    const auto premultiplied = [a](Uint32 c) { return c * a / 255; };
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    const Uint32 add = (alpha ? a << 24 : 0) | premultiplied(color.r) << 16 | premultiplied(color.g) << 8 |
                       premultiplied(color.b);
    const Uint32 keep = alpha ? 0xFFFFFFFF : 0x00FFFFFF;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    // The area's size in locals: its own fields, whose address SDL was given,
    // would be read again after every pixel written, and the loops not vectorised.
    const int width = area.w, top = area.y, bottom = area.y + area.h;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* bytes =
            static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch + area.x * 4;
        const int count = width * 4;
        for (int i = 0; i < count; ++i) {
            const std::uint16_t x = std::uint16_t(bytes[i] * inva);
            bytes[i] = std::uint8_t((x + 1 + (x >> 8)) >> 8);
        }
        Uint32* row = reinterpret_cast<Uint32*>(bytes);
        for (int i = 0; i < width; ++i)
            row[i] = (row[i] + add) & keep;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

}  // namespace kelvarro
