#pragma once

#include <CLI/CLI.hpp>

#include <string>

// `ostmere downloads --config FILE [--data-dir DIR] [--wifi on|off] [--retry-for SECONDS]`:
// runs the download queue alone with the desktop download service, at real time, until every
// configured non-internal file is finished and in place (exit 0), until no remaining file can
// finish (exit 1: each is given up on, missing, or waits for a slot nothing frees), or until
// SIGINT, SIGTERM or SIGHUP (exit 128 + the signal). A file is given up on after three
// tries of a failure that retrying cannot mend (a 404, an untrusted certificate), or after
// --retry-for seconds of failing without progress; its slot goes to the next file. The queue is
// stored at the end, and the last line says whether it was. Progress bars on a terminal, plain
// lines otherwise; each failure once with the time of its next try; a summary at the end. A closed
// stdout does not end the run. `ostmere downloads --status [--data-dir DIR]` prints the stored
// records and what the service knows of their transfers, reading files only. Exit 2 on a bad
// list and when the data folder cannot be used (another process owns it, or its download
// folder links out of it).
class DownloadsCommand {
public:
    static constexpr const char* kName = "downloads";
    static constexpr const char* kDescription = "download the configured content files";

    explicit DownloadsCommand(CLI::App& aApp); // adds the subcommand to aApp
    bool Parsed() const { return _command->parsed(); }
    int Run();

private:
    int RunQueue();
    int PrintStatus() const;

    CLI::App* _command;
    std::string _configFile;
    std::string _dataDir;
    std::string _wifi = "on";
    bool _status = false;
    double _retryFor = 60.0; // seconds without progress before a failing file is given up on
};
