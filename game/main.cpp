#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/LogFile.h"
#include "engine/core/Director.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "game/app/AppDelegate.h"
#include "game/app/CommandLine.h"
#include "game/app/ContentCheck.h"
#include "game/app/ReplayPlayer.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/battle/ReplayRecorder.h"
#include "game/data/MySelfFunction.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string executableDir()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string defaultAssetsDir()
{
    auto beside = std::filesystem::path(executableDir()) / "assets";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) {
        return beside.string();
    }
    return LB_BUILD_ASSETS_DIR;
}

int runHeadless(game::AppDelegate& app, const game::CommandLine& line)
{
    eng::HeadlessPlatform platform(eng::HeadlessPlatform::Options{1.0f / 60.0f, !line.screenshot.empty()});
    if (!platform.launch(app)) {
        eng::Director::resetInstance();
        return 1;
    }
    platform.run(line.seconds);
    int code = 0;
    if (!line.screenshot.empty() && !platform.saveScreenshot(line.screenshot)) {
        eng::warn("cannot write the screenshot %s", line.screenshot.c_str());
        code = 1;
    }
    eng::Director::resetInstance();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto line = game::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::fprintf(stderr, "lanebattle: %s\n\n%s", error.c_str(), game::CommandLine::usage().c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(game::CommandLine::usage().c_str(), stdout);
        return 0;
    }

    auto& files = eng::Director::getInstance().getFileUtils();
    std::string assets = line->assetsDir.empty() ? defaultAssetsDir() : line->assetsDir;
    if (!eng::FileUtils::isDirectoryExist(assets)) {
        std::fprintf(stderr, "lanebattle: no assets directory at %s\n", assets.c_str());
        return 2;
    }
    files.setSearchPaths({assets});
    std::string data_dir = line->dataDir;
    std::string scratch_dir;
    if (data_dir.empty() && !line->replay.empty()) {
        // Watching a replay must not credit its rewards to the player's own save.
        std::string scratch = (std::filesystem::temp_directory_path() / "lanebattle-replay-XXXXXX").string();
        if (::mkdtemp(scratch.data())) {
            data_dir = scratch;
            scratch_dir = scratch;
        }
    }
    files.setWritablePath(data_dir.empty() ? files.writablePath() : data_dir);
    if (!eng::FileUtils::isDirectoryExist(files.writablePath())) {
        std::fprintf(stderr, "lanebattle: cannot create the data directory %s\n", files.writablePath().c_str());
        return 2;
    }

    if (line->checkContent) {
        // The engine loads layouts and maps; no window, no save folder is touched.
        eng::HeadlessPlatform platform;
        game::ContentCheck check(assets);
        const auto faults = check.run();
        for (const auto& fault : faults) {
            std::printf("%s\n", fault.c_str());
        }
        std::printf("check-content: %d files, %zu faults\n", check.files_checked(), faults.size());
        eng::Director::resetInstance();
        return faults.empty() ? 0 : 1;
    }

    // The design's log lines go to a file of the writable directory; the console hears warnings.
    eng::LogFile::setVerbose(line->verbose);
    if (!eng::LogFile::open(files.writablePath() + "logs")) {
        std::fprintf(stderr, "lanebattle: cannot write a log file in %slogs; logging to the console\n",
                     files.writablePath().c_str());
    }
    if (line->seeded) {
        MySelfFunction::pin_draws(line->seed);
        ReplayRecorder::set_seed(line->seed);
    } else if (line->headless) {
        // Headless, one second of the clock is hundreds of battle seconds: draws that reseed from the
        // clock's second would repeat through whole battles and their retries. They follow the game
        // time from the clock at the start instead, as they do at the pace of a window.
        MySelfFunction::pin_draws(eng::Clock::now());
    }
    std::unique_ptr<ReplayPlayer> replay;
    if (!line->replay.empty()) {
        replay = std::make_unique<ReplayPlayer>(line->replay);
        if (!replay->start()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch_dir, ec);
            return 2;
        }
    }

    game::AppDelegate app;
    app.set_show_gallery(line->gallery);
    game::AutoPlayer player(line->autoplay);
    player.set_idle(line->idle);
    // The balance report is about levels: N levels, each with at most two attempts.
    player.set_per_level(!line->report.empty() && !line->idle);
    if (!line->report.empty() && !player.write_report(line->report)) {
        std::fprintf(stderr, "lanebattle: cannot write the report %s\n", line->report.c_str());
        return 2;
    }
    if (line->autoplay > 0) {
        player.start();
    }
    int code = line->headless
                   ? runHeadless(app, *line)
                   : eng::SdlPlatform::run(app, eng::SdlPlatform::Options{line->seconds, line->screenshot, true,
                                                                          line->windowWidth, line->windowHeight,
                                                                          line->fullscreen});
    // A scripted run that could not go on has said why; it fails. So does a replay that did not end as recorded.
    if (code == 0 && (player.gave_up() || (replay && !replay->matched()))) {
        code = 1;
    }
    eng::LogFile::close();
    if (!scratch_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch_dir, ec);
    }
    return code;
}
