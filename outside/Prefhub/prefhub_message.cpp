#include "outside/Prefhub/prefhub_message.h"

#include "platform/system/process_info.h"

void ShowPrefhubMessage(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}
