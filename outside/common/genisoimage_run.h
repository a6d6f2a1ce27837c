// One run of genisoimage (the program beside the module that runs it) whose
// image comes out of its standard output, read block by block, while its
// messages go to its log file, from which the "% done" lines give the progress.
#pragma once

#include "platform/system/child_process.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class GenisoimageRun {
public:
    // The genisoimage link in the folder of the library (or program) that holds
    // this code: the program folder.
    static std::filesystem::path ProgramPath();

    // Starts genisoimage with `arguments` (options and the source, no program
    // name). `logFile` is the file named by their -log-file option, or empty.
    bool Start(const std::vector<std::string>& arguments, const std::string& logFile,
               std::string* error = nullptr);

    // Up to `size` bytes of the image: blocks until some are there. 0 at the end
    // of the image; -1 when `cancelled` answered true meanwhile (the program is
    // then killed) or nothing was started.
    long Read(char* buffer, size_t size, const std::function<bool()>& cancelled);
    // Fills the whole buffer unless the image ends first; the byte count, or -1
    // as Read.
    long ReadFull(char* buffer, size_t size, const std::function<bool()>& cancelled);

    // The last percentage genisoimage wrote to its log; -1 before the first.
    int Percent();

    // Waits for the program to end: true when it exited with 0.
    bool Finish();
    void Kill();

private:
    ChildProcess m_child;
    std::string m_logFile;
    std::uintmax_t m_logRead = 0;
    std::string m_logTail;
    int m_percent = -1;
};

// The percentage of the last complete "NN.NN% done" line in `text`; -1 when none.
int LastPercentDone(const std::string& text);
