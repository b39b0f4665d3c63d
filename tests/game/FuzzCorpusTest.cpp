// Every input in the fuzz regression corpus (crashers found once, and seeds)
// goes through its target again on every test run.
#include "engine/core/Director.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/HeadlessTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The engine comes from HeadlessTest, so the targets run here inside the fixture's engine and not
// in their own.
class FuzzCorpus : public eng::testing::HeadlessTest {};

TEST_F(FuzzCorpus, EveryKeptInputRunsThroughItsTargetAgain)
{
    fuzz::useHostEngine();
    const fs::path corpus = fs::path(LB_FUZZ_CORPUS_DIR);
    int replayed = 0;
    for (const auto& target : fuzz::targets()) {
        const fs::path folder = corpus / target.name;
        // A target added without a corpus folder fails here and isn't passed over silently.
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            // Adds the input's path to each failure reported while its target runs.
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses keep the compiler from reading this line as a function
            // declaration.
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            target.run(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    // Without this check the test would pass with nothing replayed.
    EXPECT_GT(replayed, 0) << "the corpus is empty";
}

} // namespace
