#include "runtime/ImageStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace kelvarro {

Texture::Texture(SDL_Texture* h, int w, int ht, double d, bool p)
    : handle(h), pixelWidth(w), pixelHeight(ht), density(d > 0 ? d : 1), placeholder(p) {}

Texture::~Texture() {
    if (handle)
        SDL_DestroyTexture(handle);
}

double readDensityFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return 1;
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("density") ||
        !json["density"].is_number()) {
        return 1;
    }
    const double d = json["density"].get<double>();
    return d > 0 ? d : 1;
}

ImageStore::ImageStore(SDL_Renderer* renderer, std::filesystem::path root, const Log& log)
    : renderer_(renderer), root_(std::move(root)), log_(log) {
    density_ = readDensityFile(root_ / "assets" / "density.json");
}

std::filesystem::path ImageStore::resolve(const std::string& path) const {
    const std::filesystem::path p(path);
    return p.is_absolute() ? p : root_ / p;
}

double ImageStore::densityFor(const std::string& path) const {
    return path.starts_with("assets/") ? density_ : 1;
}

TexturePtr ImageStore::load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end())
        return it->second;
    const std::string file = resolve(path).string();
    SDL_Surface* surface = IMG_Load(file.c_str());
    TexturePtr texture;
    if (surface) {
        SDL_Texture* handle = renderer_ ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (handle)
            SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        texture = std::make_shared<Texture>(handle, surface->w, surface->h, densityFor(path));
        SDL_FreeSurface(surface);
    } else {
        log_.line("missing picture " + path + " (" + IMG_GetError() + "), drawn as a placeholder");
        SDL_Texture* handle = nullptr;
        if (renderer_) {
            handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
            if (handle) {
                const Uint32 magenta = 0xFF00FFFF;
                SDL_UpdateTexture(handle, nullptr, &magenta, 4);
            }
        }
        texture = std::make_shared<Texture>(handle, 32, 32, 1, true);
    }
    cache_.emplace(path, texture);
    return texture;
}

}  // namespace kelvarro
