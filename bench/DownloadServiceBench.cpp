/*
 * Times downloads from a loopback HTTP server in two shapes, one 200 MiB file and many 10 KiB
 * files, and sets the ostmere command beside curl and aria2c. The test data and its server are
 * built on first use and shared by the benchmarks of that shape. Each iteration clears its target
 * with the timer paused, downloads with it running, and then checks the sizes on disk, so that a
 * short download throws instead of counting as a fast one. Results are bytes per second for the
 * large file and milliseconds per file for the small ones.
 */
#include "downloads/DownloadService.h"
#include "tests/support/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

using Korvel::DownloadManagement::DownloadService;

constexpr std::size_t FILE_BYTES = 200u << 20;

// One 200 MiB source file and its server for the whole run, removed at exit.
struct BenchSource {
    std::filesystem::path Folder;
    std::unique_ptr<Testing::LoopbackHttpServer> Server;
    std::string Url; // of the source file on Server

    BenchSource()
        : Folder(std::filesystem::temp_directory_path() /
                 ("ostmere-download-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(Folder);
        // 1 << 17 words of 8 bytes make a 1 MiB block, so 200 writes give exactly FILE_BYTES. A
        // size that is not a whole number of MiB would leave the file longer than FILE_BYTES, and
        // CheckSize would then reject complete downloads.
        std::vector<std::uint64_t> block(1 << 17);
        std::mt19937_64 generator(7);
        std::ofstream out(Folder / "source.bin", std::ios::binary);
        for (std::size_t written = 0; written < FILE_BYTES; written += block.size() * 8) {
            for (auto& word : block) {
                // Each block is filled anew with pseudo-random words, so the content neither
                // repeats nor compresses; the fixed seed keeps it the same from run to run.
                word = generator();
            }
            out.write(reinterpret_cast<const char*>(block.data()), block.size() * 8);
        }
        out.close();
        // On disk before the first timed run, which would otherwise share the disk with it.
        const int written = open((Folder / "source.bin").c_str(), O_RDONLY);
        fsync(written);
        close(written);
        Server = std::make_unique<Testing::LoopbackHttpServer>();
        Server->Serve("/source.bin", {.File = Folder / "source.bin"});
        Url = Server->Url("/source.bin");
    }

    ~BenchSource() {
        // The server goes first, so that it is no longer there to read the file when the folder is
        // removed.
        Server.reset();
        std::filesystem::remove_all(Folder);
    }
};

BenchSource& Source() {
    // Built at the first call, so a run filtered down to other benchmarks never writes the 200
    // MiB, and destroyed at normal program exit, which removes the folder.
    static BenchSource source;
    return source;
}

void CheckSize(const std::filesystem::path& aFile) {
    if (std::filesystem::file_size(aFile) != FILE_BYTES) {
        throw std::runtime_error("incomplete download " + aFile.string());
    }
}

void BM_DownloadService200MiB(benchmark::State& aState) {
    auto& source = Source();
    for (auto _ : aState) {
        // Deleting the previous copy is kept out of the time, and an empty folder makes the
        // service fetch the whole file again.
        aState.PauseTiming();
        auto base = source.Folder / "service";
        std::filesystem::remove_all(base);
        aState.ResumeTiming();
        {
            // The service lives in its own scope, so its construction and its shutdown both count
            // towards the time, and the file is checked only after the service is gone.
            DownloadService service(base);
            auto id = service.StartManagedDownload(source.Url, "copy.bin", "bench");
            // Progress is polled, not signalled, so the measured end can lag the real one by about
            // one sleep, which is small beside a 200 MiB transfer.
            while (service.GetDownloadProgress(id) != 1.0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        CheckSize(base / DownloadService::DOWNLOAD_FOLDER / "copy.bin");
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * FILE_BYTES));
}
// Real time is needed because the main thread mostly sleeps here, and its CPU time would leave out
// the transfer. One iteration is one whole download.
BENCHMARK(BM_DownloadService200MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// `ostmere downloads` as a user runs it, start to exit; the binary comes from $OSTMERE_BINARY.
void BM_DownloadsCommand200MiB(benchmark::State& aState) {
    // Tested before Source() is called, so that a skipped benchmark does not pay for writing the
    // source file.
    const char* binary = std::getenv("OSTMERE_BINARY");
    if (binary == nullptr) {
        aState.SkipWithError("set OSTMERE_BINARY to the ostmere command");
        return;
    }
    auto& source = Source();
    const auto base = source.Folder / "command";
    const auto list = source.Folder / "list.json";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the list before the command reads it.
    std::ofstream(list) << "{\"Downloadables\": [{\"Id\": \"copy\", \"URL\": \"" << source.Url
                        << "\", \"fileName\": \"copy.bin\"}]}";
    const std::string command = std::string(binary) + " downloads --config '" + list.string() +
                                "' --data-dir '" + base.string() + "' >/dev/null";
    for (auto _ : aState) {
        aState.PauseTiming();
        std::filesystem::remove_all(base);
        aState.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("the command failed: " + command);
        }
        CheckSize(base / DownloadService::DOWNLOAD_FOLDER / "copy.bin");
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * FILE_BYTES));
}
BENCHMARK(BM_DownloadsCommand200MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CurlCommand200MiB(benchmark::State& aState) {
    auto& source = Source();
    const auto target = source.Folder / "curl-copy.bin";
    // Without --fail curl exits with 0 on an HTTP error too, so it is CheckSize that would notice
    // an error page saved in place of the file.
    const std::string command = "curl -sS -o '" + target.string() + "' '" + source.Url + "'";
    for (auto _ : aState) {
        aState.PauseTiming();
        std::filesystem::remove(target);
        aState.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("curl failed: " + command);
        }
        CheckSize(target);
    }
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * FILE_BYTES));
}
BENCHMARK(BM_CurlCommand200MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

constexpr std::size_t SMALL_FILE_BYTES = 10u << 10;
// Both the number of bodies served and the largest benchmark argument: a larger argument would ask
// for paths that were never registered.
constexpr int MANY_FILES_MAX = 2000;

// MANY_FILES_MAX small bodies on one server, "/f<i>.bin", for the whole run.
struct ManySource {
    std::filesystem::path Folder;
    std::unique_ptr<Testing::LoopbackHttpServer> Server;

    ManySource()
        : Folder(std::filesystem::temp_directory_path() /
                 ("ostmere-download-bench-many-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(Folder);
        Server = std::make_unique<Testing::LoopbackHttpServer>();
        std::mt19937 generator(11);
        for (int i = 0; i < MANY_FILES_MAX; ++i) {
            std::string body(SMALL_FILE_BYTES, '\0');
            for (auto& byte : body) {
                // Keeps the low 8 bits of each generated number, which gives bodies without a
                // pattern.
                byte = static_cast<char>(generator());
            }
            Server->Serve(Path(i), {body});
        }
    }

    ~ManySource() {
        Server.reset();
        std::filesystem::remove_all(Folder);
    }

    // The server path of a body. The lists name the saved file the same without the slash,
    // "/f7.bin" becoming "f7.bin", and CheckFolder relies on that.
    static std::string Path(int aIndex) { return "/f" + std::to_string(aIndex) + ".bin"; }
};

ManySource& Many() {
    static ManySource source;
    return source;
}

void CheckFolder(const std::filesystem::path& aFolder, int aFiles) {
    // Looks at the names f0.bin to f<aFiles - 1>.bin only, so extra files go unnoticed. A missing
    // file fails as well, since file_size throws for it. The check runs with the timer on, for the
    // command and for its peers alike.
    for (int i = 0; i < aFiles; ++i) {
        const auto file = aFolder / ("f" + std::to_string(i) + ".bin");
        if (std::filesystem::file_size(file) != SMALL_FILE_BYTES) {
            throw std::runtime_error("incomplete download " + file.string());
        }
    }
}

void Run(const std::string& aCommand) {
    if (std::system(aCommand.c_str()) != 0) {
        throw std::runtime_error("failed: " + aCommand);
    }
}

// `ostmere downloads` of aState.range(0) small files with MaxActiveDownloads 4, start to exit.
void BM_DownloadsCommandMany(benchmark::State& aState) {
    const char* binary = std::getenv("OSTMERE_BINARY");
    if (binary == nullptr) {
        aState.SkipWithError("set OSTMERE_BINARY to the ostmere command");
        return;
    }
    auto& source = Many();
    const int files = static_cast<int>(aState.range(0));
    const auto base = source.Folder / "command";
    const auto list = source.Folder / ("list-" + std::to_string(files) + ".json");
    {
        // The inner scope closes the stream, so the whole list is on disk before the command
        // starts.
        std::ofstream out(list);
        out << "{\"MaxActiveDownloads\": 4, \"Downloadables\": [";
        for (int i = 0; i < files; ++i) {
            // The separator goes before each entry but the first, so the array has no trailing
            // comma, which strict JSON forbids.
            out << (i ? ",\n" : "") << "{\"Id\": \"f" << i << "\", \"URL\": \""
                << source.Server->Url(ManySource::Path(i)) << "\", \"fileName\": \"f" << i
                << ".bin\"}";
        }
        out << "]}";
    }
    for (auto _ : aState) {
        aState.PauseTiming();
        std::filesystem::remove_all(base);
        aState.ResumeTiming();
        Run(std::string(binary) + " downloads --config '" + list.string() + "' --data-dir '" +
            base.string() + "' >/dev/null");
        CheckFolder(base / DownloadService::DOWNLOAD_FOLDER, files);
    }
    // The flag multiplies the value by the iterations before dividing by the elapsed seconds, and
    // the inversion gives time per file: 250 files in 0.5 s are 0.25 / 0.5 = 0.5, inverted to 2 ms
    // per file.
    aState.counters["ms_per_file"] = benchmark::Counter(
        files * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadsCommandMany)
    ->Arg(250)
    ->Arg(MANY_FILES_MAX)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// A peer with the same limit: `curl --parallel --parallel-max 4`, or aria2c -j4 when installed.
void ManyPeer(benchmark::State& aState, bool aAria2) {
    // The shell's exit status tells whether aria2c is on the PATH; where it is not, the benchmark
    // is skipped rather than failed.
    if (aAria2 && std::system("command -v aria2c >/dev/null") != 0) {
        aState.SkipWithError("aria2c is not installed");
        return;
    }
    auto& source = Many();
    const int files = static_cast<int>(aState.range(0));
    const auto target = source.Folder / "peer";
    const auto list = source.Folder / ("peer-" + std::to_string(files) + ".txt");
    {
        std::ofstream out(list);
        for (int i = 0; i < files; ++i) {
            const std::string url = source.Server->Url(ManySource::Path(i));
            const std::string name = "f" + std::to_string(i) + ".bin";
            // The two tools read different lists. aria2c takes a URL followed by indented options,
            // with the name relative to the folder given by -d; curl takes pairs of url and
            // output, so its entries carry the full target path.
            if (aAria2) {
                out << url << "\n  out=" << name << "\n";
            } else {
                out << "url = \"" << url << "\"\noutput = \"" << (target / name).string() << "\"\n";
            }
        }
    }
    const std::string command =
        aAria2
            ? "aria2c -q -j4 --allow-overwrite=true --auto-file-renaming=false -d '" +
                  target.string() + "' -i '" + list.string() + "'"
            : "curl -sS --no-progress-meter --parallel --parallel-max 4 -K '" + list.string() + "'";
    for (auto _ : aState) {
        aState.PauseTiming();
        std::filesystem::remove_all(target);
        // curl does not create missing folders for its output unless told to, so the emptied
        // target is made again before the timer resumes.
        std::filesystem::create_directories(target);
        aState.ResumeTiming();
        Run(command);
        CheckFolder(target, files);
    }
    aState.counters["ms_per_file"] = benchmark::Counter(
        files * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CurlParallelMany(benchmark::State& aState) {
    ManyPeer(aState, false);
}
BENCHMARK(BM_CurlParallelMany)
    ->Arg(250)
    ->Arg(MANY_FILES_MAX)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_Aria2Many(benchmark::State& aState) {
    ManyPeer(aState, true);
}
BENCHMARK(BM_Aria2Many)
    ->Arg(250)
    ->Arg(MANY_FILES_MAX)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
