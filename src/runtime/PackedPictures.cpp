// The pictures kept packed: decoded on a worker, one after another, their rows
// compressed; unpacked a strip at a time straight into a texture.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_set>
#include <utility>
#ifdef KELVARRO_ZSTD
#include <zstd.h>
#endif

#include "runtime/ImageStore.h"
#include "runtime/PictureDecode.h"

namespace kelvarro {

// One picture, or one frame of a sheet, as the worker leaves it. Failure travels in error rather
// than being thrown, so one bad file does not spoil its batch; packedOf and unpackAheadStep test
// it before the pixels are used. Without a renderer only the size is set.
struct ImageStore::Packed {
    std::string path;
    std::string bytes;  // the rows, compressed (as they are where there is no compressor)
    Uint32 format = 0;  // of the rows, and of the texture made from them
    int width = 0, height = 0, pitch = 0;
    AlphaBlocks alpha;
    std::string error;  // not decoded
};

namespace {

// Strips of this many bytes go from the packed pixels to a texture.
constexpr std::size_t kStripBytes = 256 * 1024;

// The format SDL_CreateTextureFromSurface would give the texture: the picture's
// own where the renderer takes it, else 32 bits with alpha.
Uint32 textureFormatFor(const SDL_Surface* s, const std::vector<Uint32>& rendererFormats) {
    const Uint32 own = s->format->format;
    return std::find(rendererFormats.begin(), rendererFormats.end(), own) != rendererFormats.end()
               ? own
               : Uint32(SDL_PIXELFORMAT_ARGB8888);
}

// Compresses the whole block as one zstd frame, appending to out a chunk at a time. ZSTD_e_end
// returns how much is still to be flushed, so the loop runs until it returns 0; an error code is
// not 0 either, so the last test reports both outcomes.
bool compressRows(const void* pixels, std::size_t size, std::string& out) {
#ifdef KELVARRO_ZSTD
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    if (!cctx)
        return false;
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 1);
    std::string chunk(ZSTD_CStreamOutSize(), '\0');
    ZSTD_inBuffer in{pixels, size, 0};
    std::size_t left = 0;
    do {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        left = ZSTD_compressStream2(cctx, &o, &in, ZSTD_e_end);
        if (ZSTD_isError(left))
            break;
        out.append(chunk.data(), o.pos);
    } while (left != 0);
    ZSTD_freeCCtx(cctx);
    out.shrink_to_fit();
    return left == 0;
#else
    out.assign(static_cast<const char*>(pixels), size);
    return true;
#endif
}

// The name a frame goes by in packedIndex_ and cache_: frame 3 of "a.png" is "a.png#3".
std::string frameKey(const std::string& path, int frame) {
    return path + "#" + std::to_string(frame);
}

// A frame of a sheet, in stored pixels, as its sprites cut it.
struct SheetFrame {
    double width, height;
    int frame;
};

// One frame of the decoded sheet, packed as a picture of its own.
ImageStore::Packed packFrame(const ImageStore::Packed& sheet, SDL_Surface* s, const SheetFrame& f,
                             bool software) {
    ImageStore::Packed p;
    p.path = frameKey(sheet.path, f.frame);
    p.format = sheet.format;
    // The small addition keeps a quotient such as 2.9999999 from losing a column to rounding.
    const int columns = std::max(1, int(s->w / f.width + 1e-6));
    // Frames count from 1, row by row. On a sheet 400 wide with frames of 100 by 80 there are 4
    // columns, so frame 6 has index 5, column 1 and row 1, and starts at 100, 80.
    const int x = int(((f.frame - 1) % columns) * f.width), y = int(((f.frame - 1) / columns) * f.height);
    p.width = std::clamp(int(f.width), 0, s->w - x);
    p.height = std::clamp(int(f.height), 0, s->h - y);
    // For now the bytes of one row's pixels, which is what the copy below moves; the view's own
    // pitch replaces it afterwards.
    p.pitch = 4 * p.width;
    if (p.width <= 0 || p.height <= 0 || s->format->BytesPerPixel != 4) {
        p.error = "no such frame";
        return p;
    }
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, s->format->format);
    if (!view) {
        p.error = SDL_GetError();
        return p;
    }
    // Row by row, because the sheet's pitch spans its full width while the view's spans one frame.
    for (int row = 0; row < p.height; ++row)
        std::memcpy(static_cast<Uint8*>(view->pixels) + std::ptrdiff_t(row) * view->pitch,
                    static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y + row) * s->pitch + 4 * x,
                    std::size_t(p.pitch));
    if (software)
        p.alpha = alphaBlocksOf(view);
    // The packed rows include whatever padding the view has, so unpacking must step by the view's
    // pitch.
    p.pitch = view->pitch;
    if (!compressRows(view->pixels, std::size_t(view->pitch) * view->h, p.bytes))
        p.error = "cannot pack its pixels";
    SDL_FreeSurface(view);
    return p;
}

// Decodes and packs one file, and the frames of it asked for, on a worker. Without a renderer
// only the size is kept.
void packOne(const std::string& path, const std::string& file, const std::vector<SheetFrame>& frames,
             bool software, bool drawing, const std::vector<Uint32>& rendererFormats,
             std::vector<ImageStore::Packed>& out) {
    ImageStore::Packed& p = out.emplace_back();
    p.path = path;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        p.error = IMG_GetError();
        for (const SheetFrame& f : frames)
            out.push_back({frameKey(path, f.frame), {}, 0, 0, 0, 0, {}, p.error});
        return;
    }
    p.width = s->w;
    p.height = s->h;
    if (drawing) {
        p.format = textureFormatFor(s, rendererFormats);
        // Converted here on the worker, so that the unpacked rows can go into the texture without
        // another conversion. A failed conversion leaves s null, which the tests below turn into
        // an error.
        if (s->format->format != p.format) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, p.format, 0);
            SDL_FreeSurface(s);
            s = converted;
        }
        // Taken while the pixels are still plain; only the software renderer's textures carry
        // these blocks.
        if (s && software)
            p.alpha = alphaBlocksOf(s);
        if (s) {
            p.pitch = s->pitch;
            SDL_LockSurface(s);
            // Pitch times height, so row padding is packed too and the unpacking side can step by
            // the same pitch.
            if (!compressRows(s->pixels, std::size_t(s->pitch) * s->h, p.bytes))
                p.error = "cannot pack its pixels";
            SDL_UnlockSurface(s);
        } else {
            p.error = SDL_GetError();
        }
    }
    // A copy of what packFrame needs, since p refers into out and adding frames to out may move
    // its elements.
    const ImageStore::Packed sheet{path, {}, p.format, 0, 0, 0, {}, {}};
    for (const SheetFrame& f : frames) {
        if (s && drawing)
            out.push_back(packFrame(sheet, s, f, software));
        else
            out.push_back({frameKey(path, f.frame), {}, 0, int(f.width), int(f.height), 0, {}, {}});
    }
    SDL_FreeSurface(s);
}

// An empty list, when there is no renderer or it cannot be asked, makes textureFormatFor choose
// ARGB8888.
std::vector<Uint32> textureFormatsOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0)
        return {};
    return {info.texture_formats, info.texture_formats + info.num_texture_formats};
}

}  // namespace

// A packed picture going into its texture a strip at a time; it keeps the
// batch that holds the packed pixels for as long as it reads them.
struct ImageStore::Unpacking {
    Unpacking(SDL_Renderer* renderer, bool software, std::string path, PackedRef ref);
    ~Unpacking();
    Unpacking(const Unpacking&) = delete;
    Unpacking& operator=(const Unpacking&) = delete;

    // Fills strips until at least `bytes` more are in, or the whole picture is.
    void fill(std::size_t bytes);
    // A failure counts as done, so loops waiting on this end; finish() then tells the two apart.
    bool done() const { return failed || row >= packed.height; }
    // The texture, once done; null when it could not be made or filled.
    TexturePtr finish(double density);

    std::string path;
    PackedRef ref;
    // Refers into the batch that ref holds. Members are initialised in the order declared, so this
    // must stay after ref.
    const Packed& packed;
    SDL_Texture* handle = nullptr;
    // The next row to fill; the decompressor's position in the packed bytes moves along with it,
    // so rows can only be filled in order.
    int row = 0;
    bool failed = false;
    std::vector<char> strip;
#ifdef KELVARRO_ZSTD
    ZSTD_DCtx* dctx = nullptr;
    ZSTD_inBuffer in{};
#endif
};

// Reading the batch here waits for the worker if it is still packing; unpackAheadStep therefore
// checks that the batch is ready before it creates one of these.
ImageStore::Unpacking::Unpacking(SDL_Renderer* renderer, bool software, std::string p, PackedRef r)
    : path(std::move(p)), ref(std::move(r)), packed(ref.batch.get()->at(ref.index)) {
    if (!renderer) {
        row = packed.height;  // drawing is off: the size is all there is
        return;
    }
    handle = pictureTexture(renderer, packed.format, packed.width, packed.height, software);
#ifdef KELVARRO_ZSTD
    dctx = ZSTD_createDCtx();
    in = {packed.bytes.data(), packed.bytes.size(), 0};
    failed = !handle || !dctx;
#else
    failed = !handle;
#endif
}

ImageStore::Unpacking::~Unpacking() {
#ifdef KELVARRO_ZSTD
    ZSTD_freeDCtx(dctx);
#endif
    // Null once finish() has handed the texture over, so only an abandoned or failed one is
    // destroyed here.
    if (handle)
        SDL_DestroyTexture(handle);
}

void ImageStore::Unpacking::fill(std::size_t bytes) {
    const std::size_t pitch = std::size_t(packed.pitch);
    const int rowsPerStrip = std::max<int>(1, int(kStripBytes / pitch));
    std::size_t filled = 0;
    while (!done() && filled < bytes) {
        // The last strip is shorter. With a pitch of 4096 a strip is 64 rows, so a picture of 150
        // rows goes in as 64, 64 and 22.
        const int rows = std::min(rowsPerStrip, packed.height - row);
        const std::size_t size = std::size_t(rows) * pitch;
#ifdef KELVARRO_ZSTD
        strip.resize(size);
        // The output is exactly one strip, so the decompressor stops at its end and keeps the rest
        // of its state for the next strip.
        ZSTD_outBuffer out{strip.data(), size, 0};
        while (!failed && out.pos < out.size) {
            const std::size_t r = ZSTD_decompressStream(dctx, &out, &in);
            // Fails on a zstd error, and also when the frame ends or the input runs out before the
            // strip is full; without those two tests, truncated data would keep the loop going
            // forever.
            failed = ZSTD_isError(r) || (r == 0 && out.pos < out.size) ||
                     (in.pos == in.size && out.pos < out.size);
        }
        const char* pixels = strip.data();
#else
        const char* pixels = packed.bytes.data() + std::size_t(row) * pitch;
#endif
        const SDL_Rect rect{0, row, packed.width, rows};
        failed = failed || !fillTexture(handle, rect, packed.format, pixels, packed.pitch);
        // Moves on even after a failure; done() is already true by then and finish() gives no
        // texture.
        row += rows;
        filled += size;
    }
}

TexturePtr ImageStore::Unpacking::finish(double density) {
    if (failed || !done())
        return nullptr;
    if (handle)
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    // The exchange leaves handle null, so the texture now belongs to the Texture and the
    // destructor does not destroy it.
    auto texture =
        std::make_shared<Texture>(std::exchange(handle, nullptr), packed.width, packed.height, density);
    texture->alpha = packed.alpha;
    return texture;
}

// Deletes here, where Unpacking is a complete type; elsewhere it may only be declared.
void ImageStore::UnpackingEnd::operator()(Unpacking* u) const {
    delete u;
}

void ImageStore::keepPacked(const std::vector<std::string>& paths) {
#ifdef __EMSCRIPTEN__
    // Without threads, packing would stall a frame: they are decoded ahead a few a frame and kept.
    prefetch(paths);
    keptWhole_.insert(paths.begin(), paths.end());
    return;
#endif
    for (const std::string& path : paths) {
        if (!isPacked(path))
            toPack_.push_back(path);
    }
}

void ImageStore::keepPackedFrame(const std::string& path, double frameWidth, double frameHeight, int frame) {
    keepPacked({path});
    // The caller's frame size is scaled to stored pixels: a frame 50 wide in a picture of density
    // 2 is cut 100 wide.
    const double d = densityFor(path);
    if (!packedIndex_.count(frameKey(path, frame)))
        framesToPack_.push_back({path, frameWidth * d, frameHeight * d, frame});
}

// Takes a frame from the cache or unpacks it in full at once, waiting for the worker if need be. A
// null result is not cached, so a later call tries again.
TexturePtr ImageStore::loadFrame(const std::string& path, int frame) {
    const std::string key = frameKey(path, frame);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    const PackedRef* packed = packedOf(key);
    TexturePtr texture = packed ? unpack(key, *packed) : nullptr;
    if (texture)
        cache_.emplace(key, texture);
    return texture;
}

// Sends everything waiting in toPack_ to the worker as one batch and indexes it straight away,
// before anything is decoded. Whoever then asks for a picture finds its batch and can wait on it
// or test whether it is ready.
void ImageStore::startPacking() {
    if (toPack_.empty())
        return;
    struct File {
        std::string path, file;
        std::vector<SheetFrame> frames;
    };
    std::vector<File> files;
    for (const std::string& path : toPack_) {
        // Paths are resolved here and the lambda captures copies, so the worker reads no member of
        // the store while the caller goes on changing it.
        File& f = files.emplace_back(File{path, resolve(path).string(), {}});
        for (const FrameAsked& a : framesToPack_) {
            if (a.path == path)
                f.frames.push_back({a.width, a.height, a.frame});
        }
    }
#ifdef __EMSCRIPTEN__
    const auto policy = std::launch::deferred;
#else
    const auto policy = std::launch::async;
#endif
    // One picture at a time, after the batch before: what is held at once while
    // packing is the one picture being packed.
    PackedBatch before = lastBatch_;
    const bool drawing = renderer_ != nullptr;
    PackedBatch batch = std::async(policy, [files, before, software = software_, drawing,
                                            formats = textureFormatsOf(renderer_)] {
                            if (before.valid())
                                before.wait();
                            auto packed = std::make_shared<std::vector<Packed>>();
                            for (const File& f : files)
                                packOne(f.path, f.file, f.frames, software, drawing, formats, *packed);
                            return packed;
                        }).share();
    // These numbers must follow the order in which packOne adds its entries: the picture, then its
    // frames. A first file with two frames takes 0, 1 and 2, and the next file starts at 3.
    std::size_t index = 0;
    for (const File& f : files) {
        packedIndex_[f.path] = PackedRef{batch, index++};
        for (const SheetFrame& frame : f.frames)
            packedIndex_[frameKey(f.path, frame.frame)] = PackedRef{batch, index++};
    }
    toPack_.clear();
    framesToPack_.clear();
    lastBatch_ = batch;
}

// Drops the packed pixels, the pending requests and the store's hold on textures made from them.
// When the last reference to a batch from std::async goes, it waits for the worker, so this can
// block while packing is under way.
void ImageStore::forgetPacked() {
    ahead_.clear();
    unpacking_.reset();
    for (const auto& [path, ref] : packedIndex_)
        cache_.erase(path);
    for (const std::string& path : keptWhole_)
        cache_.erase(path);
    keptWhole_.clear();
    toPack_.clear();
    framesToPack_.clear();
    packedIndex_.clear();
    lastBatch_ = {};
}

// Finds a picture's packed pixels, starting the packing if it is only waiting for it, and blocks
// until its batch is decoded. Null means it was never asked for or could not be packed. The
// pointer is into packedIndex_, so it ends with that entry.
const ImageStore::PackedRef* ImageStore::packedOf(const std::string& path) {
    if (toBePacked(path))
        startPacking();
    const auto it = packedIndex_.find(path);
    if (it == packedIndex_.end())
        return nullptr;
    const Packed& p = it->second.batch.get()->at(it->second.index);
    return p.error.empty() ? &it->second : nullptr;
}

TexturePtr ImageStore::unpack(const std::string& path, const PackedRef& ref) {
    Unpacking u(renderer_, software_, path, ref);
    // No byte limit, so the whole picture goes in with this one call.
    u.fill(SIZE_MAX);
    return u.finish(densityFor(path));
}

// Queues a picture for unpacking over several frames. One already cached, queued or in progress is
// left alone, and one that is not to be packed is ignored.
void ImageStore::unpackAhead(const std::string& path) {
    if (cache_.count(path) || (unpacking_ && unpacking_->path == path) ||
        std::find(ahead_.begin(), ahead_.end(), path) != ahead_.end())
        return;
    if (toBePacked(path))
        startPacking();
    if (packedIndex_.count(path))
        ahead_.push_back(path);
}

// Does one frame's share of the work: it either fills about this many bytes of the current
// picture, or creates the texture for the next one. Whole strips are filled, so a step can go over
// the amount by up to a strip.
void ImageStore::unpackAheadStep(std::size_t bytes) {
    if (unpacking_) {
        unpacking_->fill(bytes);
        if (unpacking_->done()) {
            if (TexturePtr texture = unpacking_->finish(densityFor(unpacking_->path)))
                cache_.emplace(unpacking_->path, std::move(texture));
            unpacking_.reset();
        }
        return;
    }
    // The next one asked for whose pixels are packed by now; the frame that makes its texture does no more.
    while (!ahead_.empty()) {
        const std::string path = ahead_.front();
        const auto it = packedIndex_.find(path);
        if (it != packedIndex_.end() && !cache_.count(path)) {
            const PackedBatch& batch = it->second.batch;
            // Tested without waiting, because get() would stall the frame. The path stays at the
            // front of the queue, so those behind it wait too.
            if (batch.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;  // still being packed: a later frame
            if (batch.get()->at(it->second.index).error.empty()) {
                ahead_.erase(ahead_.begin());
                unpacking_.reset(new Unpacking(renderer_, software_, path, it->second));
                return;
            }
        }
        // Reached for a path that is no longer indexed, already cached or failed to pack; it is
        // dropped and the next one tried.
        ahead_.erase(ahead_.begin());
    }
}

// For a picture wanted now: takes it off the queue and, if its texture is partly filled, fills the
// rest at once so the work done so far is kept. Null when it was not in progress or its unpacking
// failed; the caller gets the texture uncached.
TexturePtr ImageStore::takeUnpacked(const std::string& path) {
    std::erase(ahead_, path);
    if (!unpacking_ || unpacking_->path != path)
        return nullptr;
    unpacking_->fill(SIZE_MAX);
    TexturePtr texture = unpacking_->finish(densityFor(path));
    unpacking_.reset();
    return texture;
}

void ImageStore::dropUnpacking(const std::string& path) {
    // The picture, or a frame of it kept apart.
    const auto of = [&](const std::string& key) { return key == path || isFrameOf(key, path); };
    std::erase_if(ahead_, of);
    if (unpacking_ && of(unpacking_->path))
        unpacking_.reset();
}

std::vector<std::string> ImageStore::loadedPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, texture] : cache_)
        paths.push_back(path);
    for (const auto& [path, part] : parts_)
        paths.push_back(path + "#visible");
    // Sorted because the entries come from two containers, one after the other.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::size_t ImageStore::loadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, texture] : cache_) {
        if (!texture->placeholder)
            bytes += std::size_t(texture->pixelWidth) * texture->pixelHeight * 4;
    }
    for (const auto& [path, part] : parts_) {
        if (part.texture && !part.texture->placeholder)
            bytes += std::size_t(part.texture->pixelWidth) * part.texture->pixelHeight * 4;
    }
    return bytes;
}

std::size_t ImageStore::packedBytes() const {
    std::size_t bytes = 0;
    // Pictures packed together share one batch, so each batch is added up once, not once for each
    // path that refers to it.
    std::unordered_set<const std::vector<Packed>*> counted;
    for (const auto& [path, ref] : packedIndex_) {
        // A batch still being packed is left out rather than waited for, so the total can grow
        // later.
        if (ref.batch.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        const auto* batch = ref.batch.get().get();
        if (counted.insert(batch).second) {
            for (const Packed& p : *batch)
                bytes += p.bytes.size();
        }
    }
    return bytes;
}

}  // namespace kelvarro
