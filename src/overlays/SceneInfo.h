#pragma once
// A machine's paytable: three prepared pages shown one at a time over a dim
// board, paged forwards and backwards in a circle, closed by Back. The
// paytables are drawn in the pictures; nothing is computed here.
#include <array>
#include <memory>
#include <vector>

#include "display/UtilityImage.h"
#include "runtime/Scene.h"

namespace kelvarro {

class SceneInfo : public Scene {
  public:
    static constexpr int kPages = 3;

    SceneInfo(Services& services, const char* name, const std::array<const char*, kPages>& pages)
        : Scene(services, name), pages_(pages) {}

    void create(const SceneParams& params) override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    void turnTo(int page);

    std::array<const char*, kPages> pages_;
    std::vector<ImagePtr> shown_;
    int currentPage_ = 1;
};

}  // namespace kelvarro
