// The program's resources made in code: the program icon, the menu bar's menu
// and the dialog templates of the main window, the pages and the views.
#pragma once

// Registers them once for the process; later calls do nothing.
void RegisterProgramResources();
