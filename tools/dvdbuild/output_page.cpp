/*
 * Readies the console burner and gives the default ISO image name.
 */
#include "tools/dvdbuild/output_page.h"

bool ConsoleOutputPage::PrepareBurner()
{
    // Stops at the first failing call; needs a current burner.
    return SUCCEEDED(m_burner.Load()) && SUCCEEDED(m_burner.SelectEngine(0)) && m_burner.GetCurrentBurner();
}

std::wstring DefaultIsoFileName(const std::wstring& discLabel)
{
    return (discLabel.empty() ? std::wstring(L"Zintar DVD Video") : discLabel) + L".iso";
}
