/*
 * Turns the argument list into a CommandLine, or into an error text and no value at the first
 * argument it cannot use. One loop walks the arguments from the left: a flag sets its field, and
 * an option with a value also consumes the argument after it. The first element is read as an
 * option too, so the caller has to leave the program's name out. The help flag is just recorded;
 * printing usage() is left to the caller.
 */
#include "game/app/CommandLine.h"

#include <cstdlib>

namespace game {

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop does not read it
        // again as an option. Whatever follows is taken, even if it starts with dashes: in
        // "--report --idle" the file name is "--idle". An empty argument counts as a missing
        // value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--gallery") {
            line.gallery = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--data-dir") {
            if (!value(line.dataDir)) {
                return std::nullopt;
            }
        } else if (arg == "--assets") {
            if (!value(line.assetsDir)) {
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(line.screenshot)) {
                return std::nullopt;
            }
        } else if (arg == "--report") {
            if (!value(line.report)) {
                return std::nullopt;
            }
        } else if (arg == "--idle") {
            line.idle = true;
        } else if (arg == "--check-content") {
            line.checkContent = true;
        } else if (arg == "--autoplay") {
            if (!value(text)) {
                return std::nullopt;
            }
            char* end = nullptr;
            const long battles = std::strtol(text.c_str(), &end, 10);
            // The whole text must be the number: "12x" stops at the x, and a text without digits
            // leaves end at its start. A number too large for long comes back as the largest or
            // smallest long, which the range refuses too. The upper bound also keeps the cast to
            // int below exact.
            if (end == text.c_str() || *end != '\0' || battles < 1 || battles > 100000) {
                error = "--autoplay needs a number of battles from 1, not \"" + text + "\"";
                return std::nullopt;
            }
            line.autoplay = static_cast<int>(battles);
        } else if (arg == "--seconds") {
            if (!value(text)) {
                return std::nullopt;
            }
            char* end = nullptr;
            line.seconds = std::strtod(text.c_str(), &end);
            // Fractions such as "2.5" pass. An explicit 0 passes as well and equals the default,
            // which sets no time limit.
            if (end == text.c_str() || *end != '\0' || line.seconds < 0) {
                error = "--seconds needs a number of seconds, not \"" + text + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return line;
}

std::string CommandLine::usage()
{
    return "Usage: lanebattle [options]\n"
           "\n"
           "Runs the game in a 1280x800 window, or without one with --headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or audio device, in fixed 1/60 s steps\n"
           "  --data-dir DIR      writable directory for the save and changed documents\n"
           "                      (default: $XDG_DATA_HOME/lanebattle or ~/.local/share/lanebattle)\n"
           "  --assets DIR        where the game's assets are (default: assets/ beside the executable)\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --screenshot FILE   write the last frame as a PNG picture\n"
           "  --gallery           show every widget kind and the unit animations instead of the game\n"
           "  --autoplay N        a scripted player plays N levels from the city through touches,\n"
           "                      prints one line per battle and ends the game\n"
           "  --report FILE       with --autoplay: write one CSV row per battle (the balance report);\n"
           "                      N then counts levels: a lost level is played once more, and a\n"
           "                      second loss there ends the run\n"
           "  --idle              with --autoplay: fill the loadout, then place nothing\n"
           "  --check-content     check every shipped document, level, map, layout and animation\n"
           "                      (of --assets DIR), print one line per fault and exit\n"
           "  --help              show this text\n";
}

} // namespace game
