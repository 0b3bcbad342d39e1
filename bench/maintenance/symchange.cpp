// Sign replacement over a sign store of 10^6 signs (another count may be
// given on the command line): every sign gets another number and a turn of
// 90 degrees, so every block is rewritten, through ReplaceSigns as the
// dialog runs it (data file held open, write-through off, one write per
// block). The floor is the read-back of the same store through the store's
// record cursor (SelectBlock and ReadSymbolAt per record, as the sign
// numbers are collected). Each round prints both and their ratio; the best
// of three rounds closes the run.
//
// The store is written straight in the stored layout: full blocks of 1142
// signs in stripe order, 20 sign numbers used in turn.

#include "bench/StoreLayout.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/files/FileStream.h"
#include "tools/maintenance/SymChange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int SIGN_NUMBERS = 20;
constexpr int32_t X0 = 610000000;
constexpr int32_t Y0 = 43000000;
constexpr int32_t STRIPE = 100000; // 1 km of X per block

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Writes <name>.&qz and <name>.q&z; returns the number of blocks.
int WriteSignStore(const std::string& name, int signs)
{
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int32_t> across(0, STRIPE - 1);
    std::uniform_real_distribution<double> angle(0, 6.28);
    const int blocks = std::max(1, (signs + SIGN_RECORDS_PER_BLOCK - 1) / SIGN_RECORDS_PER_BLOCK);
    std::string directory;
    directory.push_back(char(STORE_SIGN));
    directory.push_back(0);
    FileStream data(name + ".q&z", FileMode::Create);
    std::vector<int32_t> block(BLOCK_WORDS);
    int made = 0;
    for (int b = 0; b < blocks; ++b) {
        std::fill(block.begin(), block.end(), 0);
        const int count = std::min(SIGN_RECORDS_PER_BLOCK, signs - made);
        block[0] = count;
        const int32_t low = X0 + b * STRIPE;
        for (int r = 0; r < count; ++r, ++made) {
            int32_t* w = block.data() + 1 + SIGN_WORDS * r;
            w[SIGN_Y] = Y0 + across(rng);
            w[SIGN_X] = low + across(rng);
            const double a = angle(rng);
            std::memcpy(w + SIGN_ANGLE, &a, sizeof a);
            w[SIGN_NUMBER] = 100 + made % SIGN_NUMBERS;
            w[SIGN_CODE] = made + 1;
        }
        data.Write(block.data(), BLOCK_SIZE);
        store_layout::PutI32(directory, b == 0 ? KEY_LOW : low);
        store_layout::PutI32(directory, b == blocks - 1 ? KEY_HIGH : low + STRIPE - 1);
        store_layout::PutI32(directory, low);
        store_layout::PutI32(directory, low + STRIPE - 1);
        store_layout::PutI32(directory, 0);
    }
    FileStream dir(name + ".&qz", FileMode::Create);
    dir.Write(directory.data(), directory.size());
    return blocks;
}

} // namespace

int main(int argc, char** argv)
{
    const int signs = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string folder = std::filesystem::temp_directory_path() / ("bench_symchange_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/signs";
    const int blocks = WriteSignStore(name, signs);
    std::printf("sign replacement: %d signs in %d blocks\n", signs, blocks);

    TTalvLayer store;
    store.Open(name + ".q&z");
    constexpr int ROUNDS = 3;
    double readBest = 1e9;
    double replaceBest = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
        int64_t checksum = 0;
        auto start = std::chrono::steady_clock::now();
        {
            StoreDataScope data(store);
            for (int b = 0; b < store.Count(); ++b) {
                store.SelectBlock(b);
                for (int32_t r = 0; r < store.CurrentCount(); ++r)
                    checksum += store.ReadSymbolAt(r).Word(SIGN_NUMBER);
            }
        }
        const double read = Seconds(start);
        readBest = std::min(readBest, read);

        // Odd rounds take the numbers back, so that every round changes
        // every record: 100 + i goes to 120 + (i + 1) mod 20 and back, each
        // sign turned by 90 degrees.
        TSymChangeList table;
        for (int i = 0; i < SIGN_NUMBERS; ++i) {
            const int32_t first = 100 + i;
            const int32_t second = 100 + SIGN_NUMBERS + (i + 1) % SIGN_NUMBERS;
            TSymChangeItem& item = table.FindOrAdd(round % 2 == 0 ? first : second);
            item.NewSign = round % 2 == 0 ? second : first;
            item.SetAngleText("+90");
        }
        SymChangeRun run;
        start = std::chrono::steady_clock::now();
        const SymChangeOutcome outcome = ReplaceSigns(store, table, run);
        const double replace = Seconds(start);
        replaceBest = std::min(replaceBest, replace);
        std::printf("  round %d: read-back %.3f s (%.0f signs/s), replacement %.3f s (%.0f signs/s), ratio %.2f; "
                    "%lld changed, %d blocks written%s (checksum %lld)\n",
                    round + 1, read, signs / read, replace, signs / replace, replace / read,
                    static_cast<long long>(run.RecordsChanged), run.BlocksWritten,
                    outcome == SymChangeOutcome::Done ? "" : " NOT DONE", static_cast<long long>(checksum));
    }
    store.Close();
    std::printf("best: replacement %.0f signs/s, read-back floor %.0f signs/s, ratio %.2f\n", signs / replaceBest,
                signs / readBest, replaceBest / readBest);
    std::filesystem::remove_all(folder);
    return 0;
}
