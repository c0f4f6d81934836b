// Runs a fuzz target over files without libFuzzer: each argument is a file or a folder of
// files (a seed corpus, regression inputs); a missing or empty one fails the replay.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

// The files an argument names, sorted; empty when it names nothing readable.
static std::vector<fs::path> input_files(const char *argument)
{
    std::vector<fs::path> files;
    fs::path path(argument);
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const fs::directory_entry &entry : fs::directory_iterator(path, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(path, error)) {
        files.push_back(path);
    }
    return files;
}

static std::vector<char> file_bytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each input runs twice in a row, so what one run leaves behind (as libFuzzer's inputs leave
// it to the next in the same process) meets the same input again.
constexpr int RUNS_PER_INPUT = 2;

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; i++) {
        std::vector<fs::path> files = input_files(argv[i]);
        if (files.empty()) {
            fprintf(stderr, "replay: no inputs in %s (missing or empty)\n", argv[i]);
            return 1;
        }
        for (const fs::path &file : files) {
            std::vector<char> bytes = file_bytes(file);
            fprintf(stderr, "replay %s (%zu bytes)\n", file.c_str(), bytes.size());
            for (int run = 0; run < RUNS_PER_INPUT; run++)
                LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            count++;
        }
    }
    printf("%d inputs replayed without a finding\n", count);
    return 0;
}
