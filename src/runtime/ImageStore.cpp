/*
 * Turns picture paths into shared renderer textures. A call to load() tries the cache, then a
 * picture being unpacked ahead, then one kept packed, then a decode started by prefetch(), and
 * last a fresh decode; whatever it ends with is cached under the path. decode() touches no
 * renderer, so it can run on another thread, while textures are made on the thread that asks for
 * the picture. A decoded surface has one owner at a time, and whoever takes it out of its future
 * must free it. For a software renderer, textures are streaming ARGB8888 and carry a map of the
 * blocks that hold visible pixels.
 */
#include "runtime/ImageStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/PictureDecode.h"

namespace kelvarro {

// A density of zero, below zero or NaN fails d > 0 and becomes 1, so dividing by it stays defined.
Texture::Texture(SDL_Texture* h, int w, int ht, double d, bool p)
    : handle(h), pixelWidth(w), pixelHeight(ht), density(d > 0 ? d : 1), placeholder(p) {}

// Runs when the last shared pointer lets go. It has to happen while the renderer still exists,
// since SDL destroys a renderer's textures together with it.
Texture::~Texture() {
    for (const ScaledCopy& copy : scaled) {
        if (copy.handle)
            SDL_DestroyTexture(copy.handle);
    }
    if (handle)
        SDL_DestroyTexture(handle);
}

double readDensityFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return 1;
    // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
    // check turns into density 1.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("density") ||
        !json["density"].is_number()) {
        return 1;
    }
    const double d = json["density"].get<double>();
    return d > 0 ? d : 1;
}

// Scans the alpha of a decoded picture block by block.
AlphaBlocks alphaBlocksOf(SDL_Surface* decoded) {
    // Pictures decode to 32 bits with alpha; anything else is converted first.
    SDL_Surface* s = decoded;
    if (s->format->BytesPerPixel != 4 || s->format->Amask == 0)
        s = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return {};
    // Offset of the alpha byte within a pixel as it lies in memory. With RGBA32 on a little-endian
    // machine Ashift is 24, so 24 / 8 = 3; on a big-endian one Ashift is 0, so 3 - 0 = 3.
    const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? s->format->Ashift / 8 : 3 - s->format->Ashift / 8;
    SDL_LockSurface(s);
    AlphaBlocks blocks =
        AlphaBlocks::scan(static_cast<const std::uint8_t*>(s->pixels), s->pitch, s->w, s->h, alphaByte);
    SDL_UnlockSurface(s);
    // Only the converted copy is freed here; the surface passed in still belongs to the caller.
    if (s != decoded)
        SDL_FreeSurface(s);
    return blocks;
}

// The software case ignores the given format and makes the texture streaming, because
// fillTexture() can convert pixels only into a texture it can lock.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, Uint32 format, int width, int height, bool software) {
    if (software)
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                 height);
    return SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
}

bool fillTexture(SDL_Texture* texture, const SDL_Rect& rect, Uint32 format, const void* pixels, int pitch) {
    Uint32 own = 0;
    int access = 0;
    if (SDL_QueryTexture(texture, &own, &access, nullptr, nullptr) != 0)
        return false;
    // Equal formats need no conversion, so this way works for static textures too. Otherwise the
    // pixels are converted straight into the locked texture, without a buffer in between.
    if (own == format)
        return SDL_UpdateTexture(texture, &rect, pixels, pitch) == 0;
    void* into = nullptr;
    int intoPitch = 0;
    if (access != SDL_TEXTUREACCESS_STREAMING || SDL_LockTexture(texture, &rect, &into, &intoPitch) != 0)
        return false;
    const bool done = SDL_ConvertPixels(rect.w, rect.h, format, pixels, pitch, own, into, intoPitch) == 0;
    SDL_UnlockTexture(texture);
    return done;
}

// Gives a filled texture or null, never a half-made one: if filling fails, the texture is
// destroyed before returning. The surface stays with the caller.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool software) {
    SDL_Texture* handle =
        software ? pictureTexture(renderer, surface->format->format, surface->w, surface->h, true)
                 : SDL_CreateTextureFromSurface(renderer, surface);
    if (software && handle &&
        !fillTexture(handle, {0, 0, surface->w, surface->h}, surface->format->format, surface->pixels,
                     surface->pitch)) {
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    // SDL_CreateTextureFromSurface takes over the surface's blend mode, so it is set here to make
    // both ways end up the same.
    if (handle)
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    return handle;
}

namespace {

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

// Holds either a surface or the error text. It has no destructor that frees the surface, so
// dropping one without SDL_FreeSurface leaks the pixels.
struct ImageStore::Decoded {
    SDL_Surface* surface = nullptr;
    AlphaBlocks alpha;
    std::string error;
};

namespace {

// Gets the renderer's kind as a plain flag, so that it can run on a worker without asking the
// renderer anything.
std::unique_ptr<ImageStore::Decoded> decode(const std::string& file, bool software) {
    auto d = std::make_unique<ImageStore::Decoded>();
    d->surface = IMG_Load(file.c_str());
    if (!d->surface) {
        d->error = IMG_GetError();
    } else if (software) {
        d->alpha = alphaBlocksOf(d->surface);
        // An opaque picture (a background) in the screen's own format is copied
        // row by row, with no conversion on every draw. (Translucent ones are
        // converted as they go into their textures, with no second copy here.)
        if (d->surface->format->format != SDL_PIXELFORMAT_ARGB8888 && d->alpha.opaque()) {
            // If the conversion fails, the original surface stays in use and fillTexture()
            // converts it later.
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(d->surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
                SDL_FreeSurface(d->surface);
                d->surface = converted;
            }
        }
    }
    return d;
}

}  // namespace

// The renderer's kind is asked once, here, and handed to the workers as a value. The body must use
// root_, because root has been moved from by then.
ImageStore::ImageStore(SDL_Renderer* renderer, std::filesystem::path root, const Log& log)
    : renderer_(renderer), root_(std::move(root)), log_(log), software_(isSoftware(renderer)) {
    density_ = readDensityFile(root_ / "assets" / "density.json");
}

// get() waits for a decode still running, so no worker outlives the store and every surface gets
// freed. SDL_FreeSurface accepts the null of a failed decode.
ImageStore::~ImageStore() {
    for (auto& [path, future] : pending_)
        SDL_FreeSurface(future.get()->surface);
}

void ImageStore::forgetPrefetched() {
    for (auto& [path, future] : pending_)
        SDL_FreeSurface(future.get()->surface);
    // get() can be called only once per future, so the used entries have to go.
    pending_.clear();
}

std::vector<std::string> ImageStore::dropUnshown() {
    std::vector<std::string> dropped;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 means that the cache is the only holder left. Placeholders stay, which also
        // keeps their log line from being repeated at the next load().
        if (it->second.use_count() == 1 && !it->second->placeholder && !keptWhole_.count(it->first)) {
            dropped.push_back(it->first);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    // Cut parts are not reported in the result. A part with nothing visible has a null texture,
    // whose count is 0, so it stays and is not decoded again.
    std::erase_if(parts_, [](const auto& entry) { return entry.second.texture.use_count() == 1; });
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

// Clears the path from everything that could hand it out again, frames "path#N" included, but
// leaves packedIndex_ alone so that load() can still unpack it. Textures in use elsewhere live on
// through their own shared pointers.
void ImageStore::release(const std::string& path) {
    if (keptWhole_.count(path))
        return;
    dropUnpacking(path);
    cache_.erase(path);
    std::erase_if(cache_, [&](const auto& entry) { return isFrameOf(entry.first, path); });
    parts_.erase(path);
    if (auto it = pending_.find(path); it != pending_.end()) {
        SDL_FreeSurface(it->second.get()->surface);
        pending_.erase(it);
    }
}

void ImageStore::prefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // A packed picture is unpacked when it is loaded: decoding it again would hold it twice.
        if (cache_.count(path) || pending_.count(path) || isPacked(path))
            continue;
#ifdef __EMSCRIPTEN__
        // Deferred work does not start by itself; it runs inside the first wait() or get(), on the
        // thread that calls it.
        const auto policy = std::launch::deferred;
#else
        const auto policy = std::launch::async;
#endif
        // std::async copies its arguments and the path is resolved beforehand, so the worker reads
        // no member of the store.
        pending_.emplace(path, std::async(policy, decode, resolve(path).string(), software_));
    }
}

void ImageStore::decodeAhead(int count) {
    for (auto& [path, future] : pending_) {
        if (count <= 0)
            return;
        // Only a future that has not run yet reports deferred. After wait() it reports ready, so
        // later calls pass over it without using up count. Decodes on worker threads are never
        // deferred, and then the loop changes nothing.
        if (future.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
            future.wait();
            --count;
        }
    }
}

std::filesystem::path ImageStore::resolve(const std::string& path) const {
    const std::filesystem::path p(path);
    return p.is_absolute() ? p : root_ / p;
}

// Goes by the text of the path, so an absolute path into the same folder gets 1.
double ImageStore::densityFor(const std::string& path) const {
    return path.starts_with("assets/") ? density_ : 1;
}

// Narrows in to the blocks that hold something, in stored pixels, never reaching outside in. If
// kBlock were 16, x = 0 and w = 100 would cover columns 0 to 6; with only column 3 occupied, out
// would run from (3 - 1) * 16 = 32 to (3 + 2) * 16 = 80. When no block is occupied it returns
// false and leaves out untouched.
bool AlphaBlocks::visiblePart(const PixelRect& in, PixelRect& out) const {
    const int c0 = std::max(0, int(in.x) / kBlock), r0 = std::max(0, int(in.y) / kBlock);
    const int c1 = std::min(columns_ - 1, (int(std::ceil(in.x + in.w)) - 1) / kBlock);
    const int r1 = std::min(rows_ - 1, (int(std::ceil(in.y + in.h)) - 1) / kBlock);
    // Starts inside out, so the first occupied block sets all four sides, and right stays at -1 if
    // there is none.
    int left = c1 + 1, right = -1, top = r1 + 1, bottom = -1;
    for (int r = r0; r <= r1; ++r) {
        const std::uint8_t* row = &occupied_[std::size_t(r) * columns_];
        for (int c = c0; c <= c1; ++c) {
            if (row[c]) {
                left = std::min(left, c), right = std::max(right, c);
                top = std::min(top, r), bottom = std::max(bottom, r);
            }
        }
    }
    if (right < 0)
        return false;
    // One block more on every side, so filtering at the edges sees the same pixels.
    const double x0 = std::max(in.x, double((left - 1) * kBlock));
    const double y0 = std::max(in.y, double((top - 1) * kBlock));
    const double x1 = std::min(in.x + in.w, double((right + 2) * kBlock));
    const double y1 = std::min(in.y + in.h, double((bottom + 2) * kBlock));
    out = {x0, y0, x1 - x0, y1 - y0};
    return out.w > 0 && out.h > 0;
}

// Waits if the decode is still running. The caller owns the surface in the result, which is null
// when the fresh attempt fails as well; error then tells why.
std::unique_ptr<ImageStore::Decoded> ImageStore::takeDecoded(const std::string& path) {
    std::unique_ptr<Decoded> decoded;
    if (auto it = pending_.find(path); it != pending_.end()) {
        decoded = it->second.get();
        pending_.erase(it);
    }
    // A file that was not there when it was decoded ahead may have come since (the browser
    // fetches a world's pictures when it is entered).
    if (!decoded || !decoded->surface)
        decoded = decode(resolve(path).string(), software_);
    return decoded;
}

namespace {

// The rectangle that holds every pixel of a 32-bit picture that is not fully transparent.
SDL_Rect visibleBounds(SDL_Surface* s) {
    const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? s->format->Ashift / 8 : 3 - s->format->Ashift / 8;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Starts at the alpha byte of the first pixel, so row[4 * x] is the alpha of pixel x.
        // Stepping by pitch allows for padding at the end of rows.
        const auto* row = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch + alphaByte;
        for (int x = 0; x < s->w; ++x) {
            if (row[4 * x] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    SDL_UnlockSurface(s);
    // The zero width tells loadVisiblePart() to make no texture.
    if (x1 < 0)
        return {0, 0, 0, 0};
    // Widened to whole blocks with one block more on every side, as the software renderer draws
    // the visible part of a whole picture: the same pixels land on the same places, and
    // filtering at the edges sees the same transparent ones.
    constexpr int b = AlphaBlocks::kBlock;
    // If b were 16, visible columns 50 to 70 of a picture 100 wide would give left = (3 - 1) * 16
    // = 32 and right = (4 + 2) * 16 = 96. The max and min keep the extra block inside the picture.
    const int left = std::max(0, (x0 / b - 1) * b), top = std::max(0, (y0 / b - 1) * b);
    const int right = std::min(s->w, (x1 / b + 2) * b), bottom = std::min(s->h, (y1 / b + 2) * b);
    return {left, top, right - left, bottom - top};
}

}  // namespace

// Results are kept in parts_, apart from cache_, so a cut part never stands in for the whole
// picture in load().
ImageStore::Part ImageStore::loadVisiblePart(const std::string& path) {
    if (auto it = parts_.find(path); it != parts_.end())
        return it->second;
    std::unique_ptr<Decoded> decoded = takeDecoded(path);
    SDL_Surface* s = decoded->surface;
    if (!s || s->format->BytesPerPixel != 4 || s->format->Amask == 0) {
        // Nothing to cut away (or nothing there: the placeholder, with its log line).
        SDL_FreeSurface(s);
        const TexturePtr whole = load(path);
        return parts_[path] = Part{whole, 0, 0, whole->pixelWidth, whole->pixelHeight};
    }
    Part part{nullptr, 0, 0, s->w, s->h};
    const SDL_Rect r = visibleBounds(s);
    if (r.w > 0) {
        // The rectangle as a picture of its own, over the decoded pixels: nothing is copied but into the
        // texture.
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<Uint8*>(s->pixels) + std::ptrdiff_t(r.y) * s->pitch + 4 * r.x, r.w, r.h, 32, s->pitch,
            s->format->format);
        SDL_Texture* handle = renderer_ && view ? pictureTexture(renderer_, view, software_) : nullptr;
        part.texture = std::make_shared<Texture>(handle, r.w, r.h, densityFor(path));
        // Scanned from the view, because the blocks must count from the corner of the cut
        // rectangle, not from that of the whole picture.
        if (software_ && view)
            part.texture->alpha = alphaBlocksOf(view);
        part.x = r.x;
        part.y = r.y;
        // The view only borrows the pixels of s, so s may be freed only after the texture is
        // filled and the alpha scanned.
        SDL_FreeSurface(view);
    }
    SDL_FreeSurface(s);
    return parts_[path] = part;
}

TexturePtr ImageStore::load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end())
        return it->second;
    if (TexturePtr texture = takeUnpacked(path)) {
        cache_.emplace(path, texture);
        return texture;
    }
    if (const PackedRef* packed = packedOf(path)) {
        // A null result is not final: the picture is then decoded from its file like any other.
        if (TexturePtr texture = unpack(path, *packed)) {
            cache_.emplace(path, texture);
            return texture;
        }
    }
    std::unique_ptr<Decoded> decoded = takeDecoded(path);
    SDL_Surface* surface = decoded->surface;
    TexturePtr texture;
    if (surface) {
        // Without a renderer the handle is null, but the texture still carries its size and
        // density.
        SDL_Texture* handle = renderer_ ? pictureTexture(renderer_, surface, software_) : nullptr;
        texture = std::make_shared<Texture>(handle, surface->w, surface->h, densityFor(path));
        texture->alpha = std::move(decoded->alpha);
        SDL_FreeSurface(surface);
    } else {
        log_.line("missing picture " + path + " (" + decoded->error + "), drawn as a placeholder");
        SDL_Texture* handle = nullptr;
        if (renderer_) {
            handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
            if (handle) {
                // RGBA8888 keeps red in the highest byte: red FF, green 00, blue FF, alpha FF.
                const Uint32 magenta = 0xFF00FFFF;
                SDL_UpdateTexture(handle, nullptr, &magenta, 4);
            }
        }
        // The single pixel is stretched over a nominal 32 x 32 size. The placeholder is cached
        // like a real picture, so the file is tried again only after release().
        texture = std::make_shared<Texture>(handle, 32, 32, 1, true);
    }
    cache_.emplace(path, texture);
    return texture;
}

}  // namespace kelvarro
