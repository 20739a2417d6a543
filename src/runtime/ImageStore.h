#pragma once
// Loads pictures once and shares them. Pictures under the assets folder are
// stored at the density named in assets/density.json (1 when absent); their
// sizes are logical pixels = stored pixels / density. A missing or broken file
// becomes a magenta placeholder and one log line.
//
// prefetch() decodes files on worker threads, so a scene that is about to
// load many large pictures waits for the slowest one instead of their sum;
// everything that touches the renderer stays on the calling thread. Where
// there are no threads (the browser) the files wait in line instead and
// decodeAhead() takes a few of them a frame.
//
// keepPacked() is for large pictures a scene shows once in a while (an
// announcement, a feature's sheet): they are decoded once, one after another
// on a worker, and kept compressed. load() unpacks one straight into its
// texture, a strip at a time, so its pixels are never held twice, and
// release() lets the texture go while the packed pixels stay for the next
// time, until forgetPacked(). (In the browser, without threads, they are
// decoded ahead and kept loaded instead.)
#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Log.h"
#include "runtime/Texture.h"

struct SDL_Renderer;

namespace kelvarro {

class ImageStore {
  public:
    struct Decoded;  // a picture decoded off the renderer's thread

    // root: the folder that relative picture paths start from (holds assets/).
    ImageStore(SDL_Renderer* renderer, std::filesystem::path root, const Log& log);

    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    TexturePtr load(const std::string& path);
    // A picture whose pixels are mostly transparent (a frame, a bar on a
    // screen-sized sheet): only the rectangle that holds its visible pixels,
    // and where that lies in the whole picture (stored pixels). The texture is
    // null when nothing of it is visible.
    struct Part {
        TexturePtr texture;
        int x = 0, y = 0;  // of the rectangle in the whole picture
        int wholeWidth = 0, wholeHeight = 0;
    };
    Part loadVisiblePart(const std::string& path);
    // Starts decoding the files not loaded yet; load() picks them up.
    void prefetch(const std::vector<std::string>& paths);
    // Decodes up to count of the files waiting in line; without threads the loop calls it every frame.
    void decodeAhead(int count);
    // Drops what was decoded ahead and not loaded (a scene that was not entered).
    void forgetPrefetched();
    // No longer keeps the picture: it goes once nothing shows it, and the next
    // load() reads it again (or unpacks it, when it is kept packed).
    void release(const std::string& path);
    // The files will be kept packed (see above): they are decoded from
    // startPacking() on, after what was asked before them.
    void keepPacked(const std::vector<std::string>& paths);
    // One frame of a sheet kept packed (frames of frameWidth x frameHeight
    // logical pixels in reading order, from 1), kept packed on its own as
    // well: a sprite that rests on it after its play can let the sheet go.
    void keepPackedFrame(const std::string& path, double frameWidth, double frameHeight, int frame);
    void startPacking();
    // Starts unpacking a picture kept packed ahead of its showing, a little
    // every frame (unpackAheadStep), so that the frame which first shows it
    // does not pay for all of it; load() takes it up and finishes what is left.
    // Pictures asked ahead go one after another, in the order asked.
    void unpackAhead(const std::string& path);
    // The loop's share of a frame: up to `bytes` of pixels of what is asked
    // ahead. The frame that makes a picture's texture does no more.
    void unpackAheadStep(std::size_t bytes);
    // That frame as a picture of its own; null when it is not kept packed.
    // release() of the sheet lets it go too.
    TexturePtr loadFrame(const std::string& path, int frame);
    // Lets go of the pictures that nothing shows any more (those of a scene
    // that has gone); which they were, for decoding them ahead on the way back.
    std::vector<std::string> dropUnshown();
    // Lets every packed picture go, and the textures loaded from them once nothing
    // shows them (the scene that kept them has gone).
    void forgetPacked();
    bool isLoaded(const std::string& path) const { return cache_.count(path) > 0; }
    // The pictures loaded (cut parts and frames kept apart included), sorted.
    std::vector<std::string> loadedPaths() const;
    // Kept packed, or to be once packing starts.
    bool isPacked(const std::string& path) const { return packedIndex_.count(path) > 0 || toBePacked(path); }
    // Bytes of the pictures loaded (their textures' pixels) and of those kept packed.
    std::size_t loadedBytes() const;
    std::size_t packedBytes() const;
    double density() const { return density_; }
    double densityFor(const std::string& path) const;
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path resolve(const std::string& path) const;

    struct Packed;  // a picture's pixels compressed

  private:
    using PackedBatch = std::shared_future<std::shared_ptr<std::vector<Packed>>>;
    struct PackedRef {
        PackedBatch batch;
        std::size_t index;
    };
    // Asked to be kept packed, packing not started.
    bool toBePacked(const std::string& path) const {
        return std::find(toPack_.begin(), toPack_.end(), path) != toPack_.end();
    }
    // A frame kept apart of the picture at path ("path#N").
    static bool isFrameOf(const std::string& key, const std::string& path) {
        return key.size() > path.size() && key.starts_with(path) && key[path.size()] == '#';
    }
    struct Unpacking;
    struct UnpackingEnd {
        void operator()(Unpacking* u) const;
    };
    const PackedRef* packedOf(const std::string& path);
    std::unique_ptr<Decoded> takeDecoded(const std::string& path);
    TexturePtr unpack(const std::string& path, const PackedRef& packed);
    // What was unpacked ahead of the picture, finished; null when it was not under way.
    TexturePtr takeUnpacked(const std::string& path);
    // Stops unpacking the picture (and frames of it) ahead.
    void dropUnpacking(const std::string& path);

    SDL_Renderer* renderer_;
    std::filesystem::path root_;
    const Log& log_;
    double density_ = 1;
    std::unordered_map<std::string, TexturePtr> cache_;
    std::unordered_map<std::string, Part> parts_;
    std::unordered_map<std::string, std::future<std::unique_ptr<Decoded>>> pending_;
    std::unordered_map<std::string, PackedRef> packedIndex_;
    std::vector<std::string> toPack_;  // asked for, not started
    struct FrameAsked {
        std::string path;
        double width, height;  // stored pixels
        int frame;
    };
    std::vector<FrameAsked> framesToPack_;
    std::unordered_set<std::string> keptWhole_;  // where nothing is packed: kept as loaded
    PackedBatch lastBatch_;
    std::vector<std::string> ahead_;  // asked to be unpacked ahead, not started
    std::unique_ptr<Unpacking, UnpackingEnd> unpacking_;
    bool software_ = false;
};

// Reads {"density": N} from a file; 1 when the file is absent or broken.
double readDensityFile(const std::filesystem::path& file);

}  // namespace kelvarro
