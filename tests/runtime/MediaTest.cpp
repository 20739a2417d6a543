// Pictures, sounds and the screen mapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include <SDL_image.h>

#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

// Builds a plain PCM file by hand: a 44-byte header, then zeroed stereo frames of 4 bytes each.
// For 500 ms that is 44100 * 500 / 1000 = 22050 frames, or 88200 bytes. The product is taken in 32
// unsigned bits, so the length must stay under about 97 seconds.
void writeSilentWav(const std::filesystem::path& file, int milliseconds) {
    const std::uint32_t rate = 44100, frames = rate * milliseconds / 1000, bytes = frames * 4;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write a number as it lies in memory, which gives the low byte first that the
    // format wants on a little-endian machine.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The commas run the writes from left to right, and that order is the file's layout. The first
    // size leaves out the 8 bytes up to its own end: 36 more header bytes plus the sound. Further
    // on, rate * 4 is bytes per second, 4 bytes per frame and 16 bits per sample.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(rate),
        u32(rate * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), bytes);
}

// The 480 x 320 content is enlarged by the greater of the two side ratios, so it covers the screen
// and loses what sticks out. At 1280 x 720 the ratios are 2.667 and 2.25; 2.667 wins, and 720 /
// 2.667 leaves 270 of the 320 units visible. The board is measured against that area as 640 x 360:
// 480 / 640 and 270 / 360 are both 0.75.
TEST(ScreenMetricsTest, ContentFillsTheScreenAndTheBoardFollowsTheVisibleArea) {
    struct Case {
        int w, h;
        double visibleW, visibleH, xScale, yScale;
    };
    // The second case is cropped at the sides instead: 768 / 320 = 2.4 wins over 2.133, so 1024 /
    // 2.4 = 426.667 units show across, and the board's scales part: 426.667 / 640 = 0.6667 against
    // 320 / 360 = 0.8889.
    for (const Case c : {Case{1280, 720, 480, 270, 0.75, 0.75}, Case{1024, 768, 426.667, 320, 0.6667, 0.8889},
                         Case{480, 320, 480, 320, 0.75, 0.8889}}) {
        const ScreenMetrics m = computeMetrics(c.w, c.h);
        EXPECT_NEAR(m.visibleWidth, c.visibleW, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(m.visibleHeight, c.visibleH, 1e-3) << c.w << "x" << c.h;
        const auto board = GlobalVariable::boardSpaceForVisible(m.visibleWidth, m.visibleHeight);
        EXPECT_NEAR(board.xScale, c.xScale, 1e-4);
        EXPECT_NEAR(board.yScale, c.yScale, 1e-4);
        // The smaller scale is the one that fits both ways, 0.6667 in the second case.
        EXPECT_DOUBLE_EQ(board.mScale, std::min(board.xScale, board.yScale));
        // The content centre is the screen centre.
        const Point centre = m.toPixels({240, 160});
        EXPECT_NEAR(centre.x, c.w / 2.0, 1e-9);
        EXPECT_NEAR(centre.y, c.h / 2.0, 1e-9);
    }
}

TEST(ImageStoreTest, AssetPicturesUseTheRecordedDensityAndMissingOnesAPlaceholder) {
    const auto root = test::tempFolder("density");
    // 64 x 32 pixels at density 2 make 32 x 16 units. The next picture has the same pixels but
    // lies outside assets/, so only its place can explain a different size.
    test::writePng(root / "assets/graphics/coin.png", 64, 32, {255, 0, 0, 255});
    test::writePng(root / "Default@2x.png", 64, 32, {255, 0, 0, 255});
    std::ofstream(root / "assets/density.json") << R"({"density": 2})";
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    auto& images = app->graphics().images();
    const TexturePtr coin = images.load("assets/graphics/coin.png");
    EXPECT_DOUBLE_EQ(coin->logicalWidth(), 32);
    EXPECT_DOUBLE_EQ(coin->logicalHeight(), 16);
    EXPECT_DOUBLE_EQ(images.load("Default@2x.png")->logicalWidth(), 64);  // outside assets/: as stored
    EXPECT_EQ(images.load("assets/graphics/coin.png"), coin);             // loaded once
    // The placeholder is kept under the path as a picture would be: the second load returns the
    // same pointer and adds no second line to the log.
    const TexturePtr missing = images.load("assets/graphics/none.png");
    const TexturePtr again = images.load("assets/graphics/none.png");
    EXPECT_TRUE(missing->placeholder);
    EXPECT_EQ(missing, again);
    EXPECT_EQ(log.count("missing picture assets/graphics/none.png"), 1);
    // A released picture stays whole for what shows it; the next load reads it afresh.
    images.release("assets/graphics/coin.png");
    EXPECT_DOUBLE_EQ(coin->logicalWidth(), 32);
    const TexturePtr reread = images.load("assets/graphics/coin.png");
    // coin is still held, so its address cannot have been given to the new texture, and unequal
    // pointers do prove a fresh read.
    EXPECT_NE(reread, coin);
    EXPECT_DOUBLE_EQ(reread->logicalWidth(), 32);
    // A density file that does not parse and one that is not there both give 1, a pixel per unit,
    // rather than an error.
    std::ofstream(root / "assets/density.json") << "{broken";
    EXPECT_DOUBLE_EQ(readDensityFile(root / "assets/density.json"), 1);
    EXPECT_DOUBLE_EQ(readDensityFile(root / "nothing.json"), 1);
}

TEST(AudioTest, ChannelsPlayOnTheLoopClockAndNothingPlaysWithTheSoundOff) {
    const auto root = test::tempFolder("audio");
    writeSilentWav(root / "beep.wav", 500);
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    bool soundOn = true;
    // The lambda refers to the variable, so setting soundOn to false further down reaches the app
    // without assigning the callback again.
    app->soundOn = [&] { return soundOn; };
    Audio& audio = app->audio();
    // Without a device nothing below can be judged, so the test is skipped and not failed.
    if (!audio.deviceOpen())
        GTEST_SKIP() << "no audio device";
    auto beep = audio.load("beep.wav");
    ASSERT_NE(beep->chunk, nullptr);
    EXPECT_NEAR(beep->lengthMs, 500, 1);
    audio.play(2, beep);
    audio.play(1, beep, Audio::kForever);
    // The times add up on the app's own clock: at 400 ms the 500 ms sound still runs, at 600 ms it
    // is over. The one played with kForever goes on until stopAll.
    app->advance(400);
    EXPECT_TRUE(audio.isPlaying(2));
    app->advance(200);
    EXPECT_FALSE(audio.isPlaying(2));
    EXPECT_TRUE(audio.isPlaying(1));
    audio.stopAll();
    EXPECT_FALSE(audio.isPlaying(1));
    soundOn = false;
    // With the sound off the call is dropped at once, so the channel does not even count as
    // playing.
    audio.play(3, beep);
    EXPECT_FALSE(audio.isPlaying(3));
    audio.play(7, beep);  // no such channel: nothing happens
    EXPECT_FALSE(audio.isPlaying(7));
}

// 100 ms are 4410 frames or 17640 bytes, and the 44 of the header make 17684. Cut to 50 bytes, the
// file keeps its whole header and 6 bytes of sound, so the header still names the full length.
TEST(AudioTest, ASoundCutShortIsLoggedAndWhatIsThereLoads) {
    const auto root = test::tempFolder("audio-cut");
    writeSilentWav(root / "whole.wav", 100);
    writeSilentWav(root / "cut.wav", 100);
    std::filesystem::resize_file(root / "cut.wav", 50);
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    Audio& audio = app->audio();
    if (!audio.deviceOpen())
        GTEST_SKIP() << "no audio device";
    audio.load("whole.wav");
    audio.load("cut.wav");
    // The whole file must pass without a line, or the check for the cut one would prove little.
    EXPECT_EQ(log.count("sound whole.wav"), 0);
    EXPECT_EQ(log.count("sound cut.wav is cut short: 50 of the 17684 bytes its header names"), 1);
}

TEST(ImageStoreTest, APictureDecodedAheadIsLoadedAndOneThatCameLaterIsReadWhenLoaded) {
    const auto root = test::tempFolder("prefetch");
    test::writePng(root / "assets/graphics/here.png", 40, 20, {0, 255, 0, 255});
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    auto& images = app->graphics().images();
    // Only the first file exists at this point; the second name is asked for on purpose before its
    // picture is written.
    images.prefetch({"assets/graphics/here.png", "assets/graphics/later.png"});
    images.decodeAhead(2);
    // The second file arrives after its decoding ahead found nothing (a download still on the way).
    test::writePng(root / "assets/graphics/later.png", 30, 10, {0, 0, 255, 255});
    for (const auto& [path, width] :
         {std::pair{"assets/graphics/here.png", 40}, {"assets/graphics/later.png", 30}}) {
        SCOPED_TRACE(path);
        const TexturePtr picture = images.load(path);
        EXPECT_FALSE(picture->placeholder);
        EXPECT_EQ(picture->pixelWidth, width);
    }
    // The vain attempt ahead of time must neither be logged nor leave a placeholder behind, else
    // the later load would return that in place of the picture.
    EXPECT_EQ(log.count("missing picture"), 0);
}

// A picture whose every pixel differs, taller than one strip of unpacking.
void writePattern(const std::filesystem::path& file, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The channels wrap at 256, so column 300 has the colours of column 44. Columns 0 to 7 are
    // fully transparent and the rest run through alphas 255 to 249 by row, so lost or altered
    // alpha shows up in a comparison.
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, counted in bytes, because a surface may pad its rows beyond w *
        // 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = SDL_MapRGBA(s->format, Uint8(x), Uint8(y), Uint8(x ^ y), Uint8(x < 8 ? 0 : 255 - y % 7));
    }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// The texture's pixels as the renderer copies them, unblended, to the screen's corner.
std::vector<Uint32> pixelsOf(App& app, const Texture& t) {
    // The picture must fit on the render target, as it is copied pixel for pixel to the corner and
    // read back from there. The 600 x 300 pattern does.
    SDL_Renderer* r = app.graphics().renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Without blending the copy overwrites the target, alpha included. The texture itself carries
    // this mode, so it is set to blending again before anyone else draws it.
    SDL_SetTextureBlendMode(t.handle, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, t.pixelWidth, t.pixelHeight};
    SDL_RenderCopy(r, t.handle, nullptr, &at);
    SDL_SetTextureBlendMode(t.handle, SDL_BLENDMODE_BLEND);
    std::vector<Uint32> pixels(std::size_t(t.pixelWidth) * t.pixelHeight);
    // The last argument is the length of a row in bytes, 4 for each ARGB pixel.
    SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, pixels.data(), t.pixelWidth * 4);
    return pixels;
}

TEST(ImageStoreTest, APackedPictureLoadsAsTheFileAndComesBackAfterItsRelease) {
    const auto root = test::tempFolder("packed");
    writePattern(root / "assets/graphics/sheet.png", 600, 300);
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    auto& images = app->graphics().images();
    // Loaded straight from the file first, its pixels are the measure for each unpacked copy
    // below.
    const TexturePtr direct = images.load("assets/graphics/sheet.png");
    const std::vector<Uint32> expected = pixelsOf(*app, *direct);
    images.release("assets/graphics/sheet.png");

    images.keepPacked({"assets/graphics/sheet.png", "assets/graphics/gone.png"});
    // Naming a picture to be kept packed does not load it.
    EXPECT_FALSE(images.isLoaded("assets/graphics/sheet.png"));
    images.startPacking();
    EXPECT_TRUE(images.isPacked("assets/graphics/sheet.png"));
    const TexturePtr unpacked = images.load("assets/graphics/sheet.png");
    EXPECT_NE(unpacked, direct);
    EXPECT_EQ(unpacked->pixelWidth, 600);
    EXPECT_EQ(unpacked->pixelHeight, 300);
    // The alpha data kept beside the texture must be there, or be missing, just as after a direct
    // load.
    EXPECT_EQ(unpacked->alpha.empty(), direct->alpha.empty());
    EXPECT_TRUE(pixelsOf(*app, *unpacked) == expected);
    EXPECT_GT(images.packedBytes(), 0u);
    // The bound is the raw size, 600 * 300 * 4 = 720000 bytes: packing has to gain something.
    EXPECT_LT(images.packedBytes(), 600u * 300 * 4);
    // One picture is counted although direct still holds the released texture, so the sum covers
    // what the store keeps and not what others hold on to.
    EXPECT_EQ(images.loadedBytes(), 600u * 300 * 4);

    // Released, it stays packed; the next load unpacks it again, as it was.
    images.release("assets/graphics/sheet.png");
    EXPECT_FALSE(images.isLoaded("assets/graphics/sheet.png"));
    EXPECT_EQ(images.loadedBytes(), 0u);
    EXPECT_TRUE(pixelsOf(*app, *images.load("assets/graphics/sheet.png")) == expected);
    // A file that is not there is the placeholder, as when it is loaded at once.
    EXPECT_TRUE(images.load("assets/graphics/gone.png")->placeholder);
    EXPECT_EQ(log.count("missing picture assets/graphics/gone.png"), 1);

    images.forgetPacked();
    EXPECT_FALSE(images.isPacked("assets/graphics/sheet.png"));
    EXPECT_EQ(images.packedBytes(), 0u);
}

// Unpacked ahead, a picture comes in a strip a frame after the frame that makes its
// texture; loaded halfway, it is finished at once; released halfway, it is dropped.
TEST(ImageStoreTest, APictureUnpackedAheadComesInOverFramesAsTheFile) {
    const auto root = test::tempFolder("ahead");
    const std::string sheet = "assets/graphics/sheet.png";
    writePattern(root / sheet, 600, 300);  // three strips
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    auto& images = app->graphics().images();
    const std::vector<Uint32> expected = pixelsOf(*app, *images.load(sheet));
    images.release(sheet);
    images.keepPacked({sheet});
    images.unpackAhead(sheet);
    // Waits at most 500 * 2 ms, about a second, for the packing to finish. Stepping before that
    // would make the frame count below depend on the worker's speed.
    for (int i = 0; i < 500 && images.packedBytes() == 0; ++i)
        SDL_Delay(2);  // packed on a worker
    ASSERT_GT(images.packedBytes(), 0u);

    // Four steps are needed: one makes the texture and three bring the strips. The check stands
    // before each step, so the picture must still count as not loaded with two of its three strips
    // in.
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_FALSE(images.isLoaded(sheet)) << frame;
        images.unpackAheadStep(1);  // the texture, then a strip each
    }
    ASSERT_TRUE(images.isLoaded(sheet));
    const TexturePtr ahead = images.load(sheet);
    EXPECT_TRUE(pixelsOf(*app, *ahead) == expected);
    EXPECT_EQ(images.loadedBytes(), 600u * 300 * 4);

    images.release(sheet);
    images.unpackAhead(sheet);
    // Two steps leave the texture with one strip of three; the load that follows has to supply the
    // other two itself.
    images.unpackAheadStep(1);
    images.unpackAheadStep(1);
    const TexturePtr finished = images.load(sheet);
    EXPECT_NE(finished, ahead);
    EXPECT_TRUE(pixelsOf(*app, *finished) == expected);

    images.release(sheet);
    images.unpackAhead(sheet);
    images.unpackAheadStep(1);
    images.release(sheet);
    // Four steps would have been enough to finish the picture, so its absence afterwards shows
    // that the release ended the work and not just delayed it.
    for (int frame = 1; frame <= 4; ++frame)
        images.unpackAheadStep(1);
    EXPECT_FALSE(images.isLoaded(sheet));
    EXPECT_EQ(images.loadedBytes(), 0u);
    EXPECT_EQ(log.count("missing picture"), 0);
}

TEST(AudioTest, ASoundAskedForAsWavIsTakenFromTheOggBesideItWhenOnlyThatIsThere) {
    const auto root = test::tempFolder("audio-ogg");
    // The decoder goes by what the file holds, not by its name.
    writeSilentWav(root / "coin.ogg", 300);
    // The two files differ in length, 200 against 400 ms, so the length alone tells which one was
    // taken.
    writeSilentWav(root / "both.wav", 200);
    writeSilentWav(root / "both.ogg", 400);
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    Audio& audio = app->audio();
    if (!audio.deviceOpen())
        GTEST_SKIP() << "no audio device";
    const auto coin = audio.load("coin.wav");
    ASSERT_NE(coin->chunk, nullptr);
    EXPECT_NEAR(coin->lengthMs, 300, 1);
    EXPECT_NEAR(audio.load("both.wav")->lengthMs, 200, 1);  // the .wav itself when it is there
    // A missing sound still comes back as an object, only with a null chunk, so callers test the
    // chunk.
    EXPECT_EQ(audio.load("none.wav")->chunk, nullptr);
    EXPECT_EQ(log.count("missing sound none.wav"), 1);
}

}  // namespace
}  // namespace kelvarro
