// The four pages of the main window's tabs and what the module's commands ask
// of them. Each page is a child dialog made by the module; the work behind
// these operations belongs to the page itself.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/menu_page.h"
#include "ui/pages/source/source_page.h"

#include <string>
#include <vector>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

// Encoding and playback settings.
#include "ui/pages/setting_page.h"

// Output choices and the burn job.
#include "ui/pages/burning_page.h"
