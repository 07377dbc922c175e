#pragma once

#include <CLI/CLI.hpp>

#include <string>

// `ostmere downloads --config FILE [--data-dir DIR] [--wifi on|off]`: runs the download queue
// alone with the desktop download service, at real time, until every configured non-internal
// file is finished (exit 0), or until SIGINT (exit 1, everything stored for the next run).
// Progress bars on a terminal, plain lines otherwise, a summary at the end.
// `ostmere downloads --status [--data-dir DIR]` prints the stored records. Exit 2 on bad input.
class DownloadsCommand {
public:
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
