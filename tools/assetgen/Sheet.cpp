/*
 * Turns a list of SVG frames into one sheet of cells. rasterizeFrames renders the files on several
 * threads into a vector kept in input order, and composeSheet copies such surfaces into the grid
 * that sheetLayout works out. Cell sizes are in stored pixels, frame sizes in logical ones, with
 * kDensity between them.
 */
#include "Sheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace kelvarro::assetgen {

// For 20 frames of width 600, 4096 / 600 gives 6 columns and (20 + 5) / 6 gives 4 rows. A cell
// wider than the limit still gets one column.
SheetLayout sheetLayout(int frameCount, int cellWidth) {
    SheetLayout layout;
    layout.columns = std::max(1, std::min(frameCount, kMaxSheetWidth / std::max(1, cellWidth)));
    layout.rows = (frameCount + layout.columns - 1) / layout.columns;
    return layout;
}

Surface composeSheet(const std::vector<Surface>& frames, int cellWidth, int cellHeight) {
    const SheetLayout layout = sheetLayout(static_cast<int>(frames.size()), cellWidth);
    Surface sheet = makeSurface(layout.columns * cellWidth, layout.rows * cellHeight);
    for (size_t i = 0; i < frames.size(); ++i) {
        SDL_Surface* frame = frames[i].get();
        if (frame->w != cellWidth || frame->h != cellHeight) {
            throw AssetError("frame " + std::to_string(i + 1) + " is " + std::to_string(frame->w) + "x" +
                             std::to_string(frame->h) + " pixels, the sheet's cells are " +
                             std::to_string(cellWidth) + "x" + std::to_string(cellHeight));
        }
        SDL_Rect cell{static_cast<int>(i % layout.columns) * cellWidth,
                      static_cast<int>(i / layout.columns) * cellHeight, cellWidth, cellHeight};
        // Copies alpha as it is. Blending onto the transparent sheet would multiply the colours by
        // alpha and darken soft edges.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(frame, nullptr, sheet.get(), &cell);
    }
    return sheet;
}

// The calling thread is one of the workers, and each index is claimed once through the atomic
// counter. Exceptions are caught inside the worker, because one leaving a thread would end the
// program. After a failure the other jobs still run.
void runParallel(size_t count, const std::function<void(size_t)>& job) {
    const size_t workers = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::vector<Surface> rasterizeFrames(const std::vector<std::filesystem::path>& svgs, double frameWidth,
                                     double frameHeight) {
    std::vector<Surface> frames(svgs.size());
    runParallel(svgs.size(), [&](size_t i) {
        const SvgSize size = svgSize(svgs[i]);
        if (std::abs(size.width - frameWidth) > 1e-6 || std::abs(size.height - frameHeight) > 1e-6) {
            throw AssetError(svgs[i].string() + ": frame is " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ", the sheet's frames are " +
                             std::to_string(frameWidth) + "x" + std::to_string(frameHeight));
        }
        // Each job writes only its own slot of the presized vector, so no lock is needed.
        frames[i] = rasterizeSvg(svgs[i], kDensity);
    });
    return frames;
}

}  // namespace kelvarro::assetgen
