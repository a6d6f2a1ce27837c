// Helpers of the core tests: a module that records what is done to it.
#pragma once

#include "interfaces/appmodule.h"
#include "tests/support/program_folder.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <string>
#include <vector>

// A module that appends "<name>.init", "<name>.uninit" and "<name>.release" to a log.
class RecordingModule : public CZintarAppModuleBase {
public:
    RecordingModule(std::string name, std::vector<std::string>& log, HRESULT initResult = S_OK);
    ~RecordingModule() override;
    HRESULT Init() override;
    HRESULT Uninit() override;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    HRESULT m_initResult;
};
