#pragma once

#include <CLI/CLI.hpp>

#include <string>

// `ostmere downloads --config FILE [--data-dir DIR] [--wifi on|off]`: runs the download queue
// alone with the desktop download service, at real time, until every configured non-internal
// file is finished (exit 0), until no remaining file can finish (every active one fails for
// good after a few attempts, the rest cannot start: exit 1), or until SIGINT (exit 1). The
// queue is stored at the end, and the last line says whether it was. Progress bars on a
// terminal, plain lines otherwise, a failing transfer's reason and next retry in both, a
// summary at the end. `ostmere downloads --status [--data-dir DIR]` prints the stored records
// and what the service knows of their transfers, reading files only. Exit 2 on a bad list
// and when another process owns the data folder.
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
};
