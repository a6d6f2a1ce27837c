/*
 * Each of Init, Uninit and destruction appends "<name>.<step>" to the shared log, and Init returns
 * the result given at construction.
 */
#include "support/core_test_support.h"

RecordingModule::RecordingModule(std::string name, std::vector<std::string>& log, HRESULT initResult)
    : m_name(std::move(name)), m_log(log), m_initResult(initResult)
{
}

RecordingModule::~RecordingModule()
{
    m_log.push_back(m_name + ".release");
}

HRESULT RecordingModule::Init()
{
    m_log.push_back(m_name + ".init");
    return m_initResult;
}

HRESULT RecordingModule::Uninit()
{
    m_log.push_back(m_name + ".uninit");
    return S_OK;
}
